#include "shared/widgets/posfrozenbackdrop.h"

#include "core/theme/postheme.h"
#include "shared/widgets/poswindowoverlay.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cstring>

namespace {

// A picture of a whole window is megabytes: one buffer serves every freeze, so that its pages
// are not fresh from the system (and faulted in one by one) on each sale.
QImage copyInto(const QImage &source, const QRect &area, qreal ratio)
{
    static QImage buffer;
    if (!buffer.isDetached() || buffer.size() != area.size() || buffer.format() != source.format())
        buffer = QImage(area.size(), source.format());
    if (buffer.isNull())
        return {};
    const qsizetype bytes = qsizetype(area.width()) * source.depth() / 8;
    for (int y = 0; y < area.height(); ++y)
        memcpy(buffer.scanLine(y), source.constScanLine(area.top() + y), size_t(bytes));
    buffer.setDevicePixelRatio(ratio);
    return buffer;
}

} // namespace

PosFrozenBackdrop *PosFrozenBackdrop::freeze(QWidget *context, const QList<QWidget *> &live)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window || !window->isVisible())
        return nullptr;
    QBackingStore *store = window->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    // What changed in this pass is painted first, so the picture shows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    const auto *image = static_cast<const QImage *>(device);
    const qreal ratio = image->devicePixelRatio();
    const QRect area(QPoint(), (QSizeF(window->size()) * ratio).toSize());
    if (!image->rect().contains(area))
        return nullptr;
    QImage picture = copyInto(*image, area, ratio);
    if (picture.isNull())
        return nullptr;
    return new PosFrozenBackdrop(window, std::move(picture), live);
}

PosFrozenBackdrop::PosFrozenBackdrop(QWidget *window, QImage picture, const QList<QWidget *> &live)
    : QWidget(window)
    , m_picture(std::move(picture))
{
    setObjectName(QStringLiteral("posFrozenBackdrop"));
    // Opaque: nothing under it is painted, but in the holes of the live widgets.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect(QPoint(), window->size()));
    QRegion shown(rect());
    for (QWidget *widget : live) {
        if (!widget || !widget->isVisible() || widget->window() != window)
            continue;
        m_live.append(widget);
        shown -= QRect(widget->mapTo(window, QPoint()), widget->size());
    }
    if (!m_live.isEmpty())
        setMask(shown);
    window->installEventFilter(this);
    PosTheme::whenChanged(this, [this] { release(); });
    // Over the page, under every overlay of the window (toasts and dialogs stay live).
    show();
    const QObjectList &siblings = window->children();
    for (QObject *sibling : siblings) {
        if (auto *overlay = qobject_cast<PosWindowOverlay *>(sibling)) {
            stackUnder(overlay);
            break;
        }
    }
}

void PosFrozenBackdrop::release()
{
    if (isHidden())
        return;
    if (QWidget *window = parentWidget())
        window->removeEventFilter(this);
    hide();
    // The buffer is free for the next freeze at once, whenever this widget goes.
    m_picture = QImage();
    deleteLater();
}

void PosFrozenBackdrop::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : event->region()) {
        const qreal ratio = m_picture.devicePixelRatio();
        const QRect source(QPointF(rect.topLeft() * ratio).toPoint(),
                           QSizeF(QSizeF(rect.size()) * ratio).toSize());
        painter.drawImage(rect, m_picture, source);
    }
}

bool PosFrozenBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    // A new size or direction is a new page: the picture no longer shows it.
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        release();
    return QWidget::eventFilter(watched, event);
}
