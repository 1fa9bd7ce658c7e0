/*
 * Builds the blocks that the renderer lays out in list order. A factory sets just its kind and the
 * fields the layout reads for that kind; the rest keep their defaults.
 */
#include "core/services/pospdfblock.h"

PosPdfBlock PosPdfBlock::line(const QString &text, const QFont &font, bool centred)
{
    PosPdfBlock block;
    block.kind = Kind::text;
    block.text = text;
    block.font = font;
    block.centred = centred;
    return block;
}

PosPdfBlock PosPdfBlock::space(qreal points)
{
    PosPdfBlock block;
    block.kind = Kind::gap;
    block.height = points;
    return block;
}

PosPdfBlock PosPdfBlock::divider()
{
    PosPdfBlock block;
    block.kind = Kind::divider;
    return block;
}

// The one font goes into both fields because the layout reads `endFont` for the end text.
PosPdfBlock PosPdfBlock::row(const QString &start, const QString &end, const QFont &font)
{
    PosPdfBlock block;
    block.kind = Kind::row;
    block.text = start;
    block.endText = end;
    block.font = font;
    block.endFont = font;
    return block;
}

// Pass the label without a colon, which the layout adds.
PosPdfBlock PosPdfBlock::keyValue(const QString &label,
                                  const QString &value,
                                  const QFont &labelFont,
                                  const QFont &valueFont)
{
    PosPdfBlock block;
    block.kind = Kind::keyValue;
    block.text = label;
    block.endText = value;
    block.font = labelFont;
    block.endFont = valueFont;
    return block;
}
