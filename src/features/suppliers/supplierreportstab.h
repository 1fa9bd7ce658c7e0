#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class PosApi;
class PosIconButton;
class PosSpinner;
class QLabel;
class QStackedWidget;
class SupplierRowList;

// "التقارير" of the suppliers page: the store's three supplier reports as the server computes
// them (balances owed, supports granted, the actual cost after supports), their totals and
// first rows. Store-wide: no request carries a branch. It loads once when made; its refresh
// button loads again and then asks the page to reload (pageReloadRequested), which makes the
// tab anew. A failed load shows its one line in place of all three reports.
class SupplierReportsTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shownBalances = 20;
    static constexpr int shownCosts = 30;

    explicit SupplierReportsTab(PosApi *api, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // The `data` of the three answers as last loaded (empty before).
    const QJsonObject &balances() const { return m_balances; }
    const QJsonObject &supportReport() const { return m_supportReport; }
    const QJsonObject &costReport() const { return m_costReport; }

    // What is shown.
    QList<QLabel *> tileValues() const { return m_tileValues; }

    // The three reports, one after the other; only the latest load is shown.
    void load();
    // What the refresh button does: load, then pageReloadRequested once the load has ended.
    void refresh();

signals:
    void pageReloadRequested();

private:
    void fail(const QString &text);
    void finish();
    void render();

    PosApi *m_api;
    QJsonObject m_balances;
    QJsonObject m_supportReport;
    QJsonObject m_costReport;
    bool m_loading = true;
    std::optional<QString> m_error;
    PosCallSlot m_load; // its requests, one after the other
    bool m_reloadPageAfter = false;

    QStackedWidget *m_states;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    QList<QLabel *> m_tileValues;
    SupplierRowList *m_balanceList;
    QLabel *m_supportLine;
    SupplierRowList *m_typeList;
    QLabel *m_costLine;
    SupplierRowList *m_costList;
    PosIconButton *m_refresh;
};
