#include "shared/widgets/poslightisland.h"

#include "core/theme/postheme.h"

#include <QPalette>
#include <QWidget>

namespace PosLightIsland {

void apply(QWidget *widget)
{
    widget->setPalette(PosTheme::palette(PosTheme::Mode::light));
    widget->setStyleSheet(PosTheme::styleSheet(PosTheme::Mode::light));
}

} // namespace PosLightIsland
