#pragma once

#include "shared/widgets/posdialog.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class PosCardDelegate;
class PosRowModel;
class QListView;

// "استئناف فاتورة": one card per held invoice, in the server's order, shown by its label or
// "فاتورة #" + id. A tap hands back that entry; cancel, Escape and a tap outside hand back
// none.
class HeldInvoicesDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;
    static constexpr int maxListHeight = 360;

    HeldInvoicesDialog(QWidget *window, const QList<QJsonObject> &entries);

    PosCardDelegate *cards() const { return m_cards; }
    // Chooses the entry at `row` as a tap does.
    void choose(int row);

signals:
    void chosen(const std::optional<QJsonObject> &entry);

private:
    PosRowModel *m_model;
    QListView *m_list;
    PosCardDelegate *m_cards;
    std::optional<QJsonObject> m_choice;
};
