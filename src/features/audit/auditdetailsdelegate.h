#pragma once

#include <QStyledItemDelegate>

// The details cell of the audit log: the text wrapped on at most two lines, the second cut
// with an ellipsis, set at the column's leading side but read in its own direction.
class AuditDetailsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int maxLines = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The lines shown for `text` in `width` with `font`.
    static QStringList shownLines(const QString &text, const QFont &font, int width);

    // The direction the details read in: that of their first strong letter, so the server's
    // "{key: value}" keeps its braces in place; right to left when there is none.
    static Qt::LayoutDirection readingDirection(const QString &text);

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
