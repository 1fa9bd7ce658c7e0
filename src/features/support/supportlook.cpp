#include "features/support/supportlook.h"

#include "core/theme/postheme.h"

namespace SupportLook {

namespace {

// The panel is white in both modes: its colours are the light ones.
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
    return PosTheme::colors().fab;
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
    return light().orangeTint;
}

QColor indigo()
{
    return light().indigo;
}

QColor indigoTint()
{
    return light().indigoTint;
}

QColor greyTint()
{
    return light().chip;
}

QColor noticeText()
{
    return light().successInk;
}

QColor noticeBand()
{
    return light().successTint;
}

QColor errorText()
{
    return light().dangerInk;
}

QColor errorBand()
{
    return light().dangerTint;
}

QColor closedBand()
{
    return light().amberTint;
}

QColor closedText()
{
    return light().amberInk;
}

} // namespace SupportLook
