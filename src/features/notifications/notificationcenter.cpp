/*
 * Slides the notification panel in and out at the start edge of a window. showNotificationCenter()
 * is the way in: it reuses a center that is not closing or opens a new one, then hooks up the
 * caller's callback. progressChanged() places the panel for a given progress and stores that
 * progress, and followWindow() replays it for a new window size. The content area and the shadow
 * both follow the panel's current geometry.
 */
#include "features/notifications/notificationcenter.h"

#include "core/theme/postheme.h"
#include "features/notifications/notificationpanel.h"
#include "shared/widgets/posshadowpainter.h"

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
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_panel(new NotificationPanel(api, dashboardSnapshot, this))
{
    setObjectName(QStringLiteral("notificationCenter"));
    setAccessibleName(QStringLiteral("notifications"));
    setFocusPolicy(Qt::StrongFocus);

    connect(m_panel, &NotificationPanel::closeRequested, this, &NotificationCenter::dismiss);

    transition()->setEasingCurve(QEasingCurve::OutCubic);
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter *NotificationCenter::openOn(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto centers = window->findChildren<NotificationCenter *>(Qt::FindDirectChildrenOnly);
    for (NotificationCenter *center : centers) {
        // A center on its way out is passed over, so asking again during the closing slide opens a
        // fresh one.
        if (!center->isClosing())
            return center;
    }
    return nullptr;
}

QRect NotificationCenter::panelPlace(const QSize &windowSize) const
{
    const int width = qMin(NotificationPanel::panelWidth, windowSize.width());
    const QRect all(QPoint(0, 0), windowSize);
    // visualRect() mirrors the left-hand rectangle for right-to-left layouts: a 400-pixel panel in
    // a 1000-pixel window starts at x = 600 there and at 0 otherwise.
    return QStyle::visualRect(layoutDirection(), all, QRect(0, 0, width, windowSize.height()));
}

void NotificationCenter::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    // The width comes before the replay, because the shift in progressChanged() is a share of the
    // panel's width.
    m_panel->setFixedWidth(panelPlace(windowSize).width());
    progressChanged(m_progress);
}

QRect NotificationCenter::contentGeometry() const
{
    return m_panel->geometry();
}

void NotificationCenter::progressChanged(qreal t)
{
    // The panel comes in from beyond its edge: from the right in a right-to-left window. It
    // is moved, not drawn through an offscreen effect, so every child paints as it changes.
    m_progress = t;
    const qreal outward = layoutDirection() == Qt::RightToLeft ? 1.0 : -1.0;
    // A panel 400 wide starts 32 pixels outside its place, is 16 away at t = 0.5 and arrives at t
    // = 1.
    const int shift = qRound(outward * slideFraction * m_panel->width() * (1 - t));
    m_panel->setGeometry(panelPlace(size()).translated(shift, 0));
}

void NotificationCenter::paintEvent(QPaintEvent *event)
{
    PosModalOverlay::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The overlay paints the shadow because a child widget cannot draw outside its own rectangle.
    PosShadowPainter::paint(&painter, m_panel->geometry(), 0, PosTheme::shadowMd());
}

NotificationCenter *showNotificationCenter(QWidget *anchor,
                                           PosApi *api,
                                           const std::optional<QJsonObject> &dashboardSnapshot,
                                           QObject *context,
                                           std::function<void()> closed)
{
    if (!anchor || !api)
        return nullptr;
    QWidget *window = anchor->window();
    NotificationCenter *center = NotificationCenter::openOn(window);
    if (!center) {
        center = new NotificationCenter(window, api, dashboardSnapshot.value_or(QJsonObject()));
        center->open();
    }
    // This also runs for a center that was already open, so a second caller's callback is added to
    // the first one's. The connection ends after one emission.
    if (closed) {
        QObject::connect(center,
                         &NotificationCenter::closed,
                         context ? context : anchor,
                         std::move(closed),
                         Qt::SingleShotConnection);
    }
    return center;
}
