#include "shared/widgets/highlightmatch.h"

#include "core/theme/postheme.h"

#include "shared/widgets/postextstyles.h"

#include <QColor>
#include <QTextCharFormat>

PosHighlightedText highlightMatch(const QString &text, const QString &query)
{
    PosHighlightedText result;
    const QString needle = query.trimmed();
    if (needle.isEmpty()) {
        result.pieces.append({text, false});
        return result;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        if (at > from)
            result.pieces.append({text.mid(from, at - from), false});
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
    return PosTheme::colors().accent;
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
    QList<QTextLayout::FormatRange> ranges;
    int start = 0;
    for (const Piece &piece : pieces) {
        const int length = int(piece.text.size());
        if (length == 0)
            continue;
        QTextCharFormat format;
        format.setFont(font());
        if (piece.highlighted) {
            format.setForeground(highlightColor());
            format.setBackground(highlightBackground());
        }
        ranges.append({start, length, format});
        start += length;
    }
    return ranges;
}
