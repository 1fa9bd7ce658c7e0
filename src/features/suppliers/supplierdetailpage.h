#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class PosApi;
class PosIconButton;
class PosPageContext;
class PosSpinner;
class PosTabBar;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class SupplierRowList;

// One supplier's account: its name and contact line, what was bought, paid and is still
// owed, and four tabs (its purchase invoices, payments, supports and actual-cost report). The
// header opens the purchase-invoice, payment and support forms for this supplier; a form that
// saved reloads the page and marks it changed. Store-wide: no request carries a branch.
//
// It lives in SupplierDetailDialog, which answers the changed flag only when the page's own
// close button closes it (closeRequested).
class SupplierDetailPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shownCosts = 40;

    SupplierDetailPage(PosPageContext *pageContext, qint64 supplierId, QWidget *parent = nullptr);

    qint64 supplierId() const { return m_supplierId; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // A form opened here saved something.
    bool changed() const { return m_changed; }

    const QJsonObject &supplier() const { return m_supplier; }
    const QJsonObject &totals() const { return m_totals; }
    const QJsonObject &costReport() const { return m_costReport; }

    // "المشتريات", "المدفوع" and "المتبقي".
    QList<QLabel *> chipValues() const { return m_chipValues; }
    PosIconButton *closeButton() const { return m_closeButton; }

    // The account, its invoices, payments, supports and cost report, one after the other;
    // only the latest load is shown.
    void load();
    // The header's buttons: the form for this supplier; a save reloads the page.
    void openInvoice();
    void openPayment();
    void openSupport();
    // What a form opened here answered: true marks the page changed and reloads it.
    void takeFormAnswer(std::optional<bool> saved);

signals:
    // The close button: the answer of the dialog.
    void closeRequested(bool changed);

private:
    QHBoxLayout *buildHeader();
    QWidget *buildContent();
    void buildTabBodies(QWidget *content);
    QWidget *buildReportsTab();
    void takeAccount(const QJsonObject &answer);
    void fail(const QString &text);
    void finish();
    void render();

    PosPageContext *m_pageContext;
    PosApi *m_api;
    qint64 m_supplierId;
    QJsonObject m_supplier;
    QJsonObject m_totals;
    QList<QJsonObject> m_invoiceRows;
    QList<QJsonObject> m_paymentRows;
    QList<QJsonObject> m_supportRows;
    QJsonObject m_costReport;
    bool m_loading = true;
    bool m_changed = false;
    std::optional<QString> m_error;
    PosCallSlot m_load; // its requests, one after the other

    QLabel *m_title;
    PosIconButton *m_invoiceButton;
    PosIconButton *m_paymentButton;
    PosIconButton *m_supportButton;
    PosIconButton *m_closeButton;
    QStackedWidget *m_states;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    QList<QLabel *> m_chipValues;
    QLabel *m_contact;
    PosTabBar *m_tabs;
    QStackedWidget *m_tabBodies;
    SupplierRowList *m_invoices;
    SupplierRowList *m_payments;
    SupplierRowList *m_supports;
    QLabel *m_costSummary;
    SupplierRowList *m_costs;
};
