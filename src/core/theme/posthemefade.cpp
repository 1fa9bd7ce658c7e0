/*
 * Pictures of the eligible top-level windows are grabbed before `change` is called, and the fades
 * start only after it returns, so the pictures hold the old look and hide the switch itself. Each
 * cover then removes itself when its fade ends.
 */
#include "core/theme/posthemefade.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

namespace PosThemeFade {

void run(int durationMs, const std::function<void()> &change)
{
    QList<QLabel *> covers;
    // With a duration of 0 or less no cover is made, and `change` still runs as a plain switch.
    if (durationMs > 0) {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible() || window->isMinimized() || window->windowType() == Qt::Popup
                || window->windowType() == Qt::ToolTip)
                continue;
            auto *cover = new QLabel(window);
            cover->setAttribute(Qt::WA_TransparentForMouseEvents);
            cover->setPixmap(window->grab());
            cover->setGeometry(window->rect());
            cover->raise();
            cover->show();
            covers.append(cover);
        }
    }
    change();
    for (QLabel *cover : std::as_const(covers)) {
        auto *effect = new QGraphicsOpacityEffect(cover);
        effect->setOpacity(1.0);
        cover->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", cover);
        fade->setDuration(durationMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        // The effect and the animation belong to the cover, so deleting it frees all three.
        QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
        fade->start();
    }
}

} // namespace PosThemeFade
