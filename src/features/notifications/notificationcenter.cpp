#include "features/notifications/notificationcenter.h"

#include "app/posregistry.h"
#include "core/theme/postheme.h"
#include "features/notifications/notificationpanel.h"
#include "shared/widgets/poselevationeffect.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

NotificationCenter::NotificationCenter(QWidget *window,
                                       PosApi *api,
                                       const QJsonObject &dashboardSnapshot)
    : PosWindowOverlay(window, Layer::dialogs)
    , m_panel(new NotificationPanel(api, dashboardSnapshot, this))
    , m_effect(new PosElevationEffect(this))
    , m_transition(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("notificationCenter"));
    setAccessibleName(QStringLiteral("notifications"));
    setFocusPolicy(Qt::StrongFocus);

    m_effect->setShadow(PosTheme::shadowMd());
    m_panel->setGraphicsEffect(m_effect);
    connect(m_panel, &NotificationPanel::closeRequested, this, &NotificationCenter::dismiss);

    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(transitionMs);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        applyProgress(value.toReal());
    });
    connect(m_transition, &QAbstractAnimation::finished, this, [this] {
        if (m_closing)
            deleteLater();
    });

    followWindow(window->size());
    applyProgress(0);
    m_previousFocus = window->focusWidget();
    qApp->installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_transition->start();
}

NotificationCenter::~NotificationCenter()
{
    qApp->removeEventFilter(this);
    // The window going away closes the center too: whoever waits for it is not left waiting.
    if (!m_completed) {
        m_completed = true;
        emit closed();
    }
}

NotificationCenter *NotificationCenter::openOn(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto centers = window->findChildren<NotificationCenter *>(Qt::FindDirectChildrenOnly);
    for (NotificationCenter *center : centers) {
        if (!center->isClosing())
            return center;
    }
    return nullptr;
}

void NotificationCenter::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    qApp->removeEventFilter(this);
    // From now on the window below is live again while the panel slides out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    m_transition->setDirection(QAbstractAnimation::Backward);
    if (m_transition->state() != QAbstractAnimation::Running)
        m_transition->start();
    m_completed = true;
    emit closed();
}

QRect NotificationCenter::panelPlace(const QSize &windowSize) const
{
    const int width = qMin(NotificationPanel::panelWidth, windowSize.width());
    const QRect all(QPoint(0, 0), windowSize);
    return QStyle::visualRect(layoutDirection(), all, QRect(0, 0, width, windowSize.height()));
}

void NotificationCenter::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    const QRect place = panelPlace(windowSize);
    m_panel->setFixedWidth(place.width());
    m_panel->setGeometry(place);
}

void NotificationCenter::applyProgress(qreal t)
{
    m_progress = t;
    // The panel comes in from beyond its edge: from the right in a right-to-left window.
    const qreal outward = layoutDirection() == Qt::RightToLeft ? 1.0 : -1.0;
    m_effect->setOpacity(t);
    m_effect->setTranslation(QPointF(outward * slideFraction * m_panel->width() * (1 - t), 0));
    update();
}

void NotificationCenter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PosTheme::withOpacity(Qt::black, barrierOpacity * m_progress));
}

void NotificationCenter::mousePressEvent(QMouseEvent *event)
{
    m_pressOnBarrier = event->button() == Qt::LeftButton
                       && !m_panel->geometry().contains(event->position().toPoint());
    event->accept();
}

void NotificationCenter::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressOnBarrier && event->button() == Qt::LeftButton
                     && !m_panel->geometry().contains(event->position().toPoint());
    m_pressOnBarrier = false;
    event->accept();
    if (tap)
        dismiss();
}

void NotificationCenter::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NotificationCenter::isOutside(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o == this)
            return false;
    }
    return true;
}

bool NotificationCenter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut: {
        // Keys and shortcuts meant for the window under the center stop here.
        QWidget *widget = qobject_cast<QWidget *>(watched);
        const bool sameWindow
            = widget ? widget->window() == window() : QApplication::activeWindow() == window();
        if (sameWindow && isOutside(watched))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        // Focus that wanders behind the center comes back to it.
        QWidget *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == window() && isOutside(widget) && !m_closing) {
            QMetaObject::invokeMethod(
                this, [this] { setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    return PosWindowOverlay::eventFilter(watched, event);
}

NotificationCenter *showNotificationCenter(QWidget *anchor,
                                           PosRegistry *registry,
                                           const std::optional<QJsonObject> &dashboardSnapshot,
                                           QObject *context,
                                           std::function<void()> closed)
{
    if (!anchor || !registry)
        return nullptr;
    QWidget *window = anchor->window();
    NotificationCenter *center = NotificationCenter::openOn(window);
    if (!center)
        center = new NotificationCenter(
            window, registry->api(), dashboardSnapshot.value_or(QJsonObject()));
    if (closed) {
        QObject::connect(center,
                         &NotificationCenter::closed,
                         context ? context : anchor,
                         std::move(closed),
                         Qt::SingleShotConnection);
    }
    return center;
}
