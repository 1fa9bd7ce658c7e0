/*
 * Splits a text around the matches of a query and renders the result as HTML or through a
 * QTextLayout. highlightMatch() builds the pieces, which joined together give the input again; the
 * other methods work from that list. draw() counts character positions along the pieces and maps
 * them onto the laid out lines, so the layout must hold exactly what text() returns.
 */
#include "shared/widgets/highlightmatch.h"

#include "core/theme/postheme.h"

#include "shared/widgets/postextstyles.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

PosHighlightedText highlightMatch(const QString &text, const QString &query)
{
    PosHighlightedText result;
    const QString needle = query.trimmed();
    // An empty needle would be found at each position without moving `from`, and the loop would
    // not end. A query of blanks only lands here too.
    if (needle.isEmpty()) {
        result.pieces.append({text, false});
        return result;
    }
    // "Tea team" with the query "tea" gives "Tea" marked, " " plain, "tea" marked and "m" plain.
    // No empty piece precedes the first match, since `at` equals `from` there.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        if (at > from)
            result.pieces.append({text.mid(from, at - from), false});
        // Cut from the text and not from the query, so the original case stays.
        result.pieces.append({text.mid(at, needle.size()), true});
        from = at + needle.size();
    }
    result.pieces.append({text.mid(from), false});
    return result;
}

QFont PosHighlightedText::font()
{
    return PosTextStyles::cairo(12, 800);
}

QColor PosHighlightedText::highlightColor()
{
    return PosTheme::colors().accentText;
}

QColor PosHighlightedText::highlightBackground()
{
    return PosTheme::colors().orangeTint;
}

QString PosHighlightedText::text() const
{
    QString whole;
    for (const Piece &piece : pieces)
        whole += piece.text;
    return whole;
}

QString PosHighlightedText::toHtml() const
{
    const QFont plain = font();
    QString html
        = QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3;\">")
              .arg(plain.family())
              .arg(plain.pixelSize())
              .arg(plain.weight());
    for (const Piece &piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        const QString escaped = piece.text.toHtmlEscaped();
        // The arg() with several values replaces them in one pass, so a "%1" inside the text is
        // not taken for a placeholder.
        if (piece.highlighted)
            html += QStringLiteral("<span style=\"color:%1; background-color:%2;\">%3</span>")
                        .arg(highlightColor().name(), highlightBackground().name(), escaped);
        else
            html += escaped;
    }
    html += QStringLiteral("</span>");
    return html;
}

QList<QTextLayout::FormatRange> PosHighlightedText::formats() const
{
    const int length = int(text().size());
    if (length == 0)
        return {};
    QTextCharFormat format;
    format.setFont(font());
    return {{0, length, format}};
}

void PosHighlightedText::draw(QPainter *painter,
                              const QTextLayout &layout,
                              const QPointF &position,
                              int lineCount) const
{
    const int lines = lineCount < 0 ? layout.lineCount() : std::min(lineCount, layout.lineCount());
    // Where the highlighted letters lie: per line, from the caret before a piece to the caret
    // after it.
    QPainterPath marked;
    QRectF whole;
    int start = 0;
    for (const Piece &piece : pieces) {
        const int end = start + int(piece.text.size());
        for (int i = 0; piece.highlighted && i < lines; ++i) {
            const QTextLine line = layout.lineAt(i);
            // A match that wraps gets one rectangle per line: letters 5 to 12 over lines starting
            // at 0 and 8 give 5 to 8 and 8 to 12.
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            // In right-to-left text the later caret lies further left, hence the min and abs
            // below.
            const qreal a = line.cursorToX(from);
            const qreal b = line.cursorToX(to);
            marked.addRect(QRectF(std::min(a, b), line.y(), std::abs(b - a), line.height())
                               .translated(position));
        }
        start = end;
    }
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        whole |= QRectF(line.x(), line.y(), line.width(), line.height()).translated(position);
    }
    const auto drawLines = [&] {
        for (int i = 0; i < lines; ++i)
            layout.lineAt(i).draw(painter, position);
    };
    if (marked.isEmpty()) {
        drawLines();
        return;
    }
    marked = marked.simplified();
    painter->fillPath(marked, highlightBackground());
    QPainterPath rest;
    // The slack of 4 keeps strokes that reach outside the line boxes within the clip.
    rest.addRect(whole.adjusted(-4, -4, 4, 4));
    painter->save();
    // The full lines are drawn twice under complementary clips, so the colour changes at the edge
    // of the match without cutting the text into separate runs.
    painter->setClipPath(rest.subtracted(marked), Qt::IntersectClip);
    drawLines();
    painter->restore();
    painter->save();
    painter->setClipPath(marked, Qt::IntersectClip);
    // formats() sets no foreground, so the pen colours the glyphs; the first pass uses the
    // caller's pen.
    painter->setPen(highlightColor());
    drawLines();
    painter->restore();
}
