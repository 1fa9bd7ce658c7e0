#include "shared/widgets/poslightisland.h"

#include "core/theme/postheme.h"

#include <QList>
#include <QPalette>
#include <QWidget>

namespace PosLightIsland {

void apply(QWidget *widget)
{
    const QPalette light = PosTheme::palette(PosTheme::Mode::light);
    widget->setPalette(light);
    widget->setStyleSheet(PosTheme::styleSheet(PosTheme::Mode::light));
    // Children polished before they came here hold the palette of their first look as their
    // own (style sheets make it explicit): give it to them again.
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setPalette(light);
}

} // namespace PosLightIsland
