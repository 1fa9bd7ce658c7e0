#pragma once

#include "shared/widgets/posdialog.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class QCheckBox;

// "فروع — name": one check line per branch of the store (its name over its code), ticked
// for the branches in the selection. Hands back the selection on "حفظ", in the order the
// boxes were ticked after the ones already selected; nothing otherwise. A branch whose id is
// not a whole number cannot be ticked.
class BranchAssignDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int listWidth = 420;
    static constexpr int listHeight = 360;

    BranchAssignDialog(QWidget *window,
                       const QString &employeeName,
                       const QList<QJsonObject> &branches,
                       const QList<qint64> &selected);

    QList<qint64> selection() const { return m_selection; }
    QList<QCheckBox *> boxes() const { return m_boxes; }

signals:
    void submitted(const std::optional<QList<qint64>> &selection);

private:
    QList<QCheckBox *> m_boxes;
    QList<qint64> m_selection;
};
