#pragma once

#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posoutlinedcard.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class PosRowModel;
class QLabel;
class QListView;
class QStackedWidget;

// One panel of a customer's account: a card with its title in bold, a thin divider, and the
// rows below it, or, without rows, the empty text centred in grey. Only the first maxRows
// rows are shown, in the server's order.
class CustomerDetailPanel : public PosOutlinedCard
{
    Q_OBJECT

public:
    static constexpr int maxRows = 30;

    CustomerDetailPanel(const QString &title,
                        const QString &emptyText,
                        PosCardDelegate::Builder builder,
                        QWidget *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows);
    PosRowModel *model() const { return m_model; }
    bool isEmptyShown() const;
    QString title() const;
    QString emptyText() const;

    // The row cards of the two panels.
    static PosCard creditSaleCard(const QJsonObject &sale);
    static PosCard paymentCard(const QJsonObject &payment);

private:
    QLabel *m_title;
    QLabel *m_empty;
    QStackedWidget *m_stack;
    QListView *m_list;
    PosRowModel *m_model;
};
