#pragma once

#include "shared/widgets/posmodaloverlay.h"

#include <QJsonObject>

#include <functional>
#include <optional>

class NotificationPanel;
class PosApi;
class PosApi;

// The notification center over a whole window: a barrier of black at 35 % and the panel at
// the start edge, as high as the window. It opens over 220 ms, the barrier darkening while the
// panel slides in from 8 % of its width beyond its place, and closes the same way back. A tap on
// the barrier, the panel's close button or Escape closes it; closed() is emitted once, as closing
// starts. While it is open the window's other widgets get neither pointer, keys nor shortcuts.
class NotificationCenter : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;
    static constexpr qreal barrierOpacity = 0.35;
    static constexpr qreal slideFraction = 0.08;

    NotificationCenter(QWidget *window, PosApi *api, const QJsonObject &dashboardSnapshot);
    ~NotificationCenter() override;

    // The center open over `window`, if any.
    static NotificationCenter *openOn(QWidget *window);

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect panelPlace(const QSize &windowSize) const;

    NotificationPanel *m_panel;
    qreal m_progress = 0;
};

// Opens the notification center over the window of `anchor`: the server's notifications and,
// with a dashboard snapshot (the dashboard answer's "data"), the alerts derived from it.
// `closed` runs once the center has closed, only while `context` (by default `anchor`) lives.
// A center already open on that window is returned as it is.
NotificationCenter *showNotificationCenter(QWidget *anchor,
                                           PosApi *api,
                                           const std::optional<QJsonObject> &dashboardSnapshot = {},
                                           QObject *context = nullptr,
                                           std::function<void()> closed = {});
