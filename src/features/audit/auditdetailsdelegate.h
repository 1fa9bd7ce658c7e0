#pragma once

#include <QStyledItemDelegate>

// The details cell of the audit log: the text wrapped on at most two lines, the second cut
// with an ellipsis.
class AuditDetailsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int maxLines = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The lines shown for `text` in `width` with `font`.
    static QStringList shownLines(const QString &text, const QFont &font, int width);

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
