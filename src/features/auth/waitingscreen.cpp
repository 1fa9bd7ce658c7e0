#include "features/auth/waitingscreen.h"

#include "shared/widgets/posspinner.h"

#include <QVBoxLayout>

WaitingScreen::WaitingScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("waitingScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x0E, 0x1A, 0x2A));
    setPalette(background);

    auto *spinner = new PosSpinner(this);
    spinner->setColor(Qt::white);
    spinner->setStrokeWidth(4);
    spinner->setFixedSize(36, 36);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
}
