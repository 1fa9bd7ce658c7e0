#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class BranchProvider;
class PosApi;
class PosFilledButton;
class PosIconButton;
class PosJsonObject;
class PosOutlinedButton;
class PosPageContext;
class PosSpinner;
class PosTabBar;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SupplierReportsTab;
class SupplierRowList;

// "إدارة الموردين": the store's supplier accounts. A header with the totals owed to, bought
// from and paid to all suppliers; the suppliers with their balances (searched by name or
// phone), the store's supplier payments and supports (the first page of each, in the
// server's order), and the supplier reports. From here a supplier is created, its account
// opened (SupplierDetailPage, in a dialog) and the payment, purchase-invoice and support
// forms opened; the page reloads only when one of them answers true.
//
// Suppliers are store-wide: no request carries a branch. Loads may overlap (a form's answer,
// the reports tab's refresh, the refresh button); only the answers of the latest one are
// shown, so a balance read before a payment was saved never replaces a newer one.
class SuppliersHubScreen : public QWidget
{
    Q_OBJECT

public:
    enum Tab { suppliersTab, paymentsTab, supportsTab, reportsTab };

    explicit SuppliersHubScreen(PosPageContext *pageContext, QWidget *parent = nullptr);
    ~SuppliersHubScreen() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QJsonObject &summary() const { return m_summary; }
    // The balance rows shown (after the search), the payments and the supports.
    const QList<QJsonObject> &suppliers() const { return m_suppliers; }
    const QList<QJsonObject> &payments() const { return m_payments; }
    const QList<QJsonObject> &supports() const { return m_supports; }

    QList<QLabel *> chipValues() const { return m_chipValues; }

    // Balances, payments and supports, one after the other.
    void load();
    // The last step of a load: the three answers shown.
    void showAnswers(const QJsonObject &balances,
                     const QJsonObject &payments,
                     const QJsonObject &supports);
    void createSupplier();
    // The row's supplier account; nothing when its supplier has no id.
    void openDetail(const QJsonObject &balanceRow);
    void openPayment(std::optional<qint64> supplierId = std::nullopt);
    void openInvoice(std::optional<qint64> supplierId = std::nullopt);
    void openSupport(std::optional<qint64> supplierId = std::nullopt);
    // An entry of a row's menu: "detail", "pay", "invoice" or "support".
    void runRowAction(const QJsonObject &balanceRow, const QString &key);

private:
    QWidget *buildHeader();
    QWidget *buildSuppliersTab();
    QWidget *buildPaymentsTab();
    QWidget *buildSupportsTab();
    void showRowMenu(const QJsonObject &balanceRow, const QPoint &at);
    void takeAnswer(std::optional<bool> saved);
    void submitSupplier(const PosJsonObject &body);
    void requestAnswers();
    void fail(const QString &text);
    void finish();
    void render();
    void showTab(int index);
    void makeReports();
    void dropReports();

    PosPageContext *m_pageContext;
    PosApi *m_api;
    BranchProvider *m_branches;

    QJsonObject m_summary;
    QList<QJsonObject> m_suppliers;
    QList<QJsonObject> m_payments;
    QList<QJsonObject> m_supports;
    bool m_loading = true;
    std::optional<QString> m_error;
    PosCallSlot m_load; // the branch scope, then the three lists in turn
    bool m_searchHadFocus = false;

    QList<QLabel *> m_chipValues;
    PosIconButton *m_refresh = nullptr;
    PosFilledButton *m_newSupplier = nullptr;
    PosTabBar *m_tabs;
    QLabel *m_errorLabel;
    QStackedWidget *m_body;
    PosSpinner *m_spinner;
    QStackedWidget *m_tabBodies;
    QLineEdit *m_search = nullptr;
    PosFilledButton *m_searchButton = nullptr;
    PosOutlinedButton *m_invoiceButton = nullptr;
    PosOutlinedButton *m_paymentButton = nullptr;
    PosFilledButton *m_newSupport = nullptr;
    SupplierRowList *m_supplierList = nullptr;
    SupplierRowList *m_paymentList = nullptr;
    SupplierRowList *m_supportList = nullptr;
    QWidget *m_reportsHost = nullptr;
    SupplierReportsTab *m_reports = nullptr;
};
