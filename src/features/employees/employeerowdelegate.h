#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// Paints one staff line: a badge on a green (active) or orange (suspended) disc, the name
// with the role, the hint "اضغط لتعديل الصلاحيات", then at the trailing end the branches
// button (when offered), the rights button and the status chip; 1 px dividers between lines.
// A click on a button reports that button, anywhere else on the line the line itself.
class EmployeeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 72;
    static constexpr int buttonSide = 40;

    EmployeeRowDelegate(QAbstractItemView *view, std::function<bool()> showsBranches);

    static QString titleOf(const QJsonObject &employee);
    static bool isActive(const QJsonObject &employee);

    // Where the parts of a line lie, in viewport coordinates; empty when absent.
    QRect branchesRect(const QModelIndex &index) const;
    QRect permissionsRect(const QModelIndex &index) const;
    QRect chipRect(const QModelIndex &index) const;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event,
                   QAbstractItemView *view,
                   const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void branchesClicked(const QModelIndex &index);
    void permissionsClicked(const QModelIndex &index);
    void rowClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Parts
    {
        QRect disc;
        QRect texts;
        QRect branches;
        QRect permissions;
        QRect chip;
    };
    Parts partsFor(const QRect &row, const QJsonObject &employee) const;

    QAbstractItemView *m_view;
    std::function<bool()> m_showsBranches;
};
