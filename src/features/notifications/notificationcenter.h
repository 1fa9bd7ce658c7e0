#pragma once

#include "shared/widgets/poswindowoverlay.h"

#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

class NotificationPanel;
class PosApi;
class PosElevationEffect;
class PosRegistry;
class QVariantAnimation;

// The notification center over a whole window: a barrier of black at 35 % and the panel at
// the start edge, as high as the window. It opens over 220 ms, the panel fading in while it
// slides in from 8 % of its width beyond its place, and closes the same way back. A tap on the
// barrier, the panel's close button or Escape closes it; closed() is emitted once, as closing
// starts. While it is open the window's other widgets get neither pointer, keys nor shortcuts.
class NotificationCenter : public PosWindowOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;
    static constexpr qreal barrierOpacity = 0.35;
    static constexpr qreal slideFraction = 0.08;

    NotificationCenter(QWidget *window, PosApi *api, const QJsonObject &dashboardSnapshot);
    ~NotificationCenter() override;

    NotificationPanel *panel() const { return m_panel; }
    bool isClosing() const { return m_closing; }

    // The center open over `window`, if any.
    static NotificationCenter *openOn(QWidget *window);

    // Starts closing; the first call emits closed(), later ones do nothing.
    void dismiss();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void followWindow(const QSize &windowSize) override;

private:
    void applyProgress(qreal t);
    bool isOutside(QObject *object) const;
    QRect panelPlace(const QSize &windowSize) const;

    NotificationPanel *m_panel;
    PosElevationEffect *m_effect;
    QVariantAnimation *m_transition;
    QPointer<QWidget> m_previousFocus;
    qreal m_progress = 0;
    bool m_closing = false;
    bool m_completed = false;
    bool m_pressOnBarrier = false;
};

// Opens the notification center over the window of `anchor`: the server's notifications and,
// with a dashboard snapshot (the dashboard answer's "data"), the alerts derived from it.
// `closed` runs once the center has closed, only while `context` (by default `anchor`) lives.
// A center already open on that window is returned as it is.
NotificationCenter *showNotificationCenter(QWidget *anchor,
                                           PosRegistry *registry,
                                           const std::optional<QJsonObject> &dashboardSnapshot = {},
                                           QObject *context = nullptr,
                                           std::function<void()> closed = {});
