/*
 * Breaks text into lines and paints them one by one. wrap() serves both wrappedHeight and
 * paintWrapped, so the measured height agrees with the painted lines as long as font, width and
 * line limit are the same. paintWrapped hands each line to paintElidedLine, which can also be used
 * alone and leaves the painter's state as it found it.
 */
#include "shared/widgets/postextpaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

struct WrappedLine
{
    QString text;
    bool cut = false;
};

// Empty text or a width of 0 or less gives no lines, so the height is 0 and nothing is painted.
QList<WrappedLine> wrap(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QList<WrappedLine> lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside; wrapping at words alone would let it run over.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        // An invalid line means the text is used up, which ends the loop.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        // With maxLines 2 and 50 characters, a second line covering 20 to 38 leaves text over, so
        // everything from 20 on is elided into it. Had it reached 50, it would be added whole. A
        // limit of 0 skips this.
        if (maxLines > 0 && lines.size() == maxLines - 1
            && start + line.textLength() < text.size()) {
            // The last allowed line takes whatever is left, cut with an ellipsis.
            const QFontMetricsF metrics(font);
            lines.append(
                {metrics.elidedText(text.mid(start).simplified(), Qt::ElideRight, width), true});
            break;
        }
        // Drops the space left at the break, which would push centred or trailing lines off their
        // place.
        lines.append({text.mid(start, line.textLength()).trimmed(), false});
    }
    layout.endLayout();
    return lines;
}

} // namespace

namespace PosTextPaint {

qreal wrappedHeight(const QString &text, const QFont &font, qreal width, int maxLines)
{
    // Three lines in a font 17 high give 51.
    return wrap(text, font, width, maxLines).size() * QFontMetricsF(font).height();
}

void paintWrapped(QPainter *painter,
                  const QRectF &rect,
                  const QString &text,
                  const QFont &font,
                  int maxLines,
                  Qt::Alignment alignment,
                  Qt::LayoutDirection direction)
{
    const qreal lineHeight = QFontMetricsF(font).height();
    qreal y = rect.top();
    for (const WrappedLine &line : wrap(text, font, rect.width(), maxLines)) {
        // Each line gets a rectangle of the full width, so it is aligned on its own. The bottom of
        // rect is not checked; maxLines alone limits the lines.
        paintElidedLine(painter,
                        QRectF(rect.left(), y, rect.width(), lineHeight),
                        line.text,
                        font,
                        alignment,
                        direction);
        y += lineHeight;
    }
}

void paintElidedLine(QPainter *painter,
                     const QRectF &rect,
                     const QString &text,
                     const QFont &font,
                     Qt::Alignment alignment,
                     Qt::LayoutDirection direction)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    // Keeps the font and direction set here from reaching the caller's later drawing.
    painter->save();
    painter->setFont(font);
    painter->setLayoutDirection(direction);
    // The mask drops the caller's vertical flags. The side comes back absolute, so the painter
    // does not mirror it again.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(direction, alignment & Qt::AlignHorizontal_Mask);
    painter->drawText(rect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    painter->restore();
}

} // namespace PosTextPaint
