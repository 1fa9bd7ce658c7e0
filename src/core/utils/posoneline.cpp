/*
 * Cuts the text first and then replaces characters one for one, so the length changes again only
 * for the ellipsis.
 */
#include "core/utils/posoneline.h"

QString posOneLine(const QString &text, qsizetype maxChars)
{
    // A limit below 1 counts as 1.
    qsizetype keep = qMin(text.size(), qMax<qsizetype>(maxChars, 1));
    // Never half a surrogate pair.
    if (keep < text.size() && text.at(keep - 1).isHighSurrogate())
        --keep;
    QString line = text.left(keep);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (keep < text.size())
        line.append(QChar(0x2026));
    return line;
}
