#pragma once

#include <QWidget>

class PosApi;
class QStackedWidget;
class QTableView;
class StocktakeModel;

// "جرد المخزون": the store's products with the quantity the system holds, a count typed per
// product and the difference. It only compares: nothing is saved or sent, and the counts go
// with the page. It reads once, the first page of the store's own products, for the scope the
// server applies when no branch is named.
class InventoryCountScreen : public QWidget
{
    Q_OBJECT

public:
    explicit InventoryCountScreen(PosApi *api, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    StocktakeModel *model() const { return m_model; }

    static QString note();

private:
    void load();

    PosApi *m_api;
    bool m_loading = true;
    QStackedWidget *m_body;
    QTableView *m_table;
    StocktakeModel *m_model;
};
