/*
 * Paints a cell's text on a limited number of wrapped lines. paint() strips the isolate marks,
 * lets shownLines() break the text to the cell's width, and draws each line on the side the view's
 * direction asks for, in the direction readingDirection() finds for the whole text. Both helpers
 * are static and depend on their arguments alone, apart from the maxLines limit.
 */
#include "features/audit/auditdetailsdelegate.h"

#include "core/utils/postext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

QStringList AuditDetailsDelegate::shownLines(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    // paint() takes 20 pixels of padding off the width, so a column of 20 or less draws nothing.
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption wrap;
    // A word wider than the cell, such as a long key without spaces, is broken inside instead of
    // running over the edge.
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            // The last line shown takes the rest of the text, cut to fit.
            lines.append(
                QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space at which the line was broken, which would otherwise shift the
        // line from its edge.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

Qt::LayoutDirection AuditDetailsDelegate::readingDirection(const QString &text)
{
    // Braces, digits and spaces are not strong letters and are passed over: "{name: …}" is decided
    // by the n and reads left to right.
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::RightToLeft;
}

void AuditDetailsDelegate::paint(QPainter *painter,
                                 const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const int padding = 10;
    const QRect box = option.rect.adjusted(padding, 4, -padding, -4);
    // Wrapped first; every line then reads in the direction of the whole text, so a line
    // that starts inside an Arabic note still keeps the closing brace at its end.
    QString text = index.data().toString();
    // These two marks open and close a left-to-right isolate; wrapping could put them on different
    // lines and leave each unmatched.
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    const QStringList lines = shownLines(text, option.font, box.width());
    const QFontMetrics metrics(option.font);
    const int height = int(lines.size()) * metrics.lineSpacing();
    int y = box.top() + (box.height() - height) / 2;
    // AlignAbsolute keeps the chosen side; without it Qt would swap left and right for text that
    // reads right to left.
    QTextOption shape(Qt::AlignAbsolute | Qt::AlignVCenter
                      | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    shape.setTextDirection(readingDirection(text));
    shape.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    for (const QString &line : lines) {
        painter->drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), line, shape);
        y += metrics.lineSpacing();
    }
    painter->restore();
}
