/*
 * Builds the fonts of the type scale, each through cairo(), so a change there reaches every style.
 */
#include "shared/widgets/postextstyles.h"

#include "core/theme/posfonts.h"

namespace PosTextStyles {

QFont cairo(int pixelSize, int weight)
{
    QFont font = PosFonts::screenFont(10, weight);
    // Setting the pixel size last replaces the size the font came with.
    font.setPixelSize(pixelSize);
    return font;
}

QFont smallBody(int weight)
{
    return cairo(12, weight);
}

QFont body(int weight)
{
    return cairo(14, weight);
}

QFont label(int weight)
{
    return cairo(14, weight);
}

QFont smallTitle(int weight)
{
    return cairo(14, weight);
}

QFont largeTitle(int weight)
{
    return cairo(22, weight);
}

} // namespace PosTextStyles
