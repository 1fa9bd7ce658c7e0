/*
 * Builds a page with one spinner, centred by the layout over a palette-filled background; its
 * colours are read from the theme once, in the constructor, and are not updated by this class
 * afterwards.
 */
#include "features/auth/waitingscreen.h"

#include "core/theme/postheme.h"

#include "shared/widgets/posspinner.h"

#include <QVBoxLayout>

WaitingScreen::WaitingScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("waitingScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, PosTheme::colors().waitingNight);
    setPalette(background);

    auto *spinner = new PosSpinner(this);
    spinner->setColor(PosTheme::colors().onBrand);
    spinner->setStrokeWidth(4);
    spinner->setFixedSize(36, 36);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
}
