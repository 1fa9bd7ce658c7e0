#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Text drawn by hand in painted components: wrapped to a width, cut after a number of lines
// with an ellipsis, each line aligned on its own (centred or to the leading side).
namespace PosTextPaint {

// Height of `text` wrapped to `width`, counting at most `maxLines` lines (0: no limit).
qreal wrappedHeight(const QString &text, const QFont &font, qreal width, int maxLines = 0);

// Paints the wrapped text from the top of `rect`; the last allowed line ends with "…" when
// text is left over. `alignment` is Qt::AlignHCenter or Qt::AlignLeading/Trailing.
void paintWrapped(QPainter *painter,
                  const QRectF &rect,
                  const QString &text,
                  const QFont &font,
                  int maxLines,
                  Qt::Alignment alignment,
                  Qt::LayoutDirection direction);

// One line, cut with "…" when it is wider than `rect`, vertically centred in it.
void paintElidedLine(QPainter *painter,
                     const QRectF &rect,
                     const QString &text,
                     const QFont &font,
                     Qt::Alignment alignment,
                     Qt::LayoutDirection direction);

} // namespace PosTextPaint
