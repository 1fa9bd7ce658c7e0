/*
 * Keeps child widgets lying over a window by filtering that window's events. A resize goes to
 * followWindow(), which subclasses may override, and an added child leads to a deferred restack()
 * of all the window's overlays. The window must not be null.
 */
#include "shared/widgets/poswindowoverlay.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

PosWindowOverlay::PosWindowOverlay(QWidget *window, Layer layer)
    : QWidget(window)
    , m_layer(layer)
{
    window->installEventFilter(this);
}

PosWindowOverlay::~PosWindowOverlay()
{
    if (QWidget *window = parentWidget())
        window->removeEventFilter(this);
}

void PosWindowOverlay::followWindow(const QSize &windowSize)
{
    setGeometry(QRect(QPoint(), windowSize));
}

void PosWindowOverlay::restack(QWidget *window)
{
    if (!window)
        return;
    QList<PosWindowOverlay *> overlays
        = window->findChildren<PosWindowOverlay *>(QString(), Qt::FindDirectChildrenOnly);
    std::stable_sort(overlays.begin(), overlays.end(), [](const auto *a, const auto *b) {
        return int(a->layer()) < int(b->layer());
    });
    // The last one raised ends on top, hence the ascending sort; overlays in the same layer keep
    // the order findChildren() gave them.
    for (PosWindowOverlay *overlay : std::as_const(overlays))
        overlay->raise();
}

void PosWindowOverlay::scheduleRestack()
{
    if (m_restackPending)
        return;
    // Many children added in one go share a single restack.
    m_restackPending = true;
    // After the frame: the child being added is not fully constructed yet.
    QTimer::singleShot(0, this, [this] {
        m_restackPending = false;
        restack(parentWidget());
    });
}

bool PosWindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            followWindow(parentWidget()->size());
            break;
        case QEvent::ChildAdded:
            scheduleRestack();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
