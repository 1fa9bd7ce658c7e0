#include "features/support/supportlook.h"

#include "core/theme/postheme.h"

namespace SupportLook {

namespace {

// The panel is white in both modes: its colours are the light ones.
QColor pick(QRgb light, QRgb)
{
    return QColor::fromRgba(light);
}

const PosColors &light()
{
    return PosTheme::colors(PosTheme::Mode::light);
}

} // namespace

QColor accent()
{
    return PosTheme::colors().accent;
}

QColor fabOpen()
{
    // The button lies on the shell, not on the panel: it follows the mode.
    return QColor::fromRgba(PosTheme::isDark() ? 0xFF4B5563 : 0xFF374151);
}

QColor panel()
{
    return light().card;
}

QColor ink()
{
    return light().ink;
}

QColor muted()
{
    return light().muted;
}

QColor accentTint()
{
    return pick(0xFFFFF3E8, 0xFF3A2A1E);
}

QColor indigo()
{
    return pick(0xFF3F51B5, 0xFF9FA8DA);
}

QColor indigoTint()
{
    return pick(0xFFE8EAF6, 0xFF262B45);
}

QColor greyTint()
{
    return pick(0xFFF3F4F6, 0xFF2A2F37);
}

QColor noticeText()
{
    return pick(0xFF15803D, 0xFF86EFAC);
}

QColor noticeBand()
{
    return pick(0xFFDCFCE7, 0xFF173A26);
}

QColor errorText()
{
    return pick(0xFFB91C1C, 0xFFFCA5A5);
}

QColor errorBand()
{
    return pick(0xFFFEE2E2, 0xFF451A1A);
}

QColor closedBand()
{
    return pick(0xFFFEF3C7, 0xFF3D3214);
}

QColor closedText()
{
    return pick(0xFF78350F, 0xFFFCD34D);
}

} // namespace SupportLook
