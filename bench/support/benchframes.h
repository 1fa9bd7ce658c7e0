#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <vector>

class QElapsedTimer;
class QWidget;

// Records the frames a window shows: after each of its repaints (the moment the new pixels
// exist) the time on a given clock and whether a watched widget was painted in that frame.
// Install it with `watch`; it listens to the whole application, since a page under a
// graphics effect is painted from inside its holder's effect.
class BenchFrames : public QObject
{
public:
    struct Frame
    {
        double ms;
        bool watchedPainted;
        bool markerPainted = false;
    };

    explicit BenchFrames(QWidget *window);
    ~BenchFrames() override;

    // Forgets the frames so far; from now on times are read on `clock`.
    void restart(const QElapsedTimer *clock, QWidget *watched = nullptr);
    // Already pictured when it was pictured since the restart (a page may be pictured before
    // the signal that names it).
    void setWatched(QWidget *watched);
    // A widget that shows the watched one as a picture (a page change's layer, by object
    // name): a frame in which it paints shows the watched widget once that was pictured.
    void setStandIn(const QString &objectName) { m_standIn = objectName; }
    // A widget whose first painted frame is asked for by itself (by object name).
    void setMarker(const QString &objectName) { m_marker = objectName; }

    const std::vector<Frame> &frames() const { return m_frames; }
    // The first frame in which the watched widget was painted, or -1.
    double firstWatchedMs() const;
    // The first frame in which the marker was painted, or -1.
    double firstMarkedMs() const;
    // The time of the last frame, or -1.
    double lastMs() const { return m_frames.empty() ? -1 : m_frames.back().ms; }
    // The longest gap between two frames that painted the watched widget, between `fromMs`
    // and `toMs`; with fewer than two such frames, -1.
    double longestWatchedGap(double fromMs, double toMs) const;
    // How many frames painted the watched widget between `fromMs` and `toMs`.
    int watchedFrames(double fromMs, double toMs) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_watched;
    const QElapsedTimer *m_clock = nullptr;
    std::vector<Frame> m_frames;
    QString m_standIn;
    QString m_marker;
    bool m_paintedMarker = false;
    bool m_paintedWatched = false;
    bool m_picturedWatched = false;
    bool m_inside = false;
    // Widgets painted outside a frame (pictured) since the restart.
    QSet<const QObject *> m_pictured;
};
