#pragma once

#include <QFont>
#include <QList>
#include <QString>

// One block of a printed document, laid out top to bottom across the printable width of a
// right-to-left page. Sizes are in points.
struct PosPdfBlock
{
    enum class Kind {
        text,     // `text` in `font`, from the right margin or centred
        gap,      // `height` points of empty space
        divider,  // a thin rule across the width
        row,      // `text` at the start edge (right) and `endText` at the end edge (left)
        keyValue, // `text` + ":" in `font`, under it `endText` in `endFont`, 2 points below
    };

    Kind kind = Kind::gap;
    QString text;
    QString endText;
    QFont font;
    QFont endFont;
    bool centred = false;
    qreal height = 0;

    static PosPdfBlock line(const QString &text, const QFont &font, bool centred = false);
    static PosPdfBlock space(qreal points);
    static PosPdfBlock divider();
    static PosPdfBlock row(const QString &start, const QString &end, const QFont &font);
    static PosPdfBlock keyValue(const QString &label,
                                const QString &value,
                                const QFont &labelFont,
                                const QFont &valueFont);
};

using PosPdfBlocks = QList<PosPdfBlock>;
