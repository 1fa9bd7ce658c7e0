#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QTimer;

// Shows one page at a time, keyed by a page key. A new key runs a 280 ms change: the new
// page fades in and slides from (0.02, 0.03) of its size into place (ease-out cubic) on top
// of the old one, which fades and slides back out (ease-in cubic) and is then deleted. A
// machine too busy to draw its frames slows the change down instead of skipping it.
// The same key with the same page changes nothing; the same key with another page swaps
// it in at once.
//
// While a change runs, both pages are drawn as pictures on one opaque layer above them: the
// old page as it was when the change began, the new one pictured before the change is timed
// and afresh as it goes (less often when a picture takes long), so its own motion shows.
// Live pages under a fading effect would not do: Qt leaves out of a repaint whatever an opaque
// child covers, so a page that fills its own background would not be drawn until the change
// ended.
class PosPageTransition : public QWidget
{
    Q_OBJECT

public:
    static constexpr int durationMs = 280;

    explicit PosPageTransition(QWidget *parent = nullptr);
    ~PosPageTransition() override;

    // Takes ownership of `page`.
    void setPage(QWidget *page, const QVariant &pageKey);
    QWidget *currentPage() const;
    QVariant pageKey() const { return m_key; }
    bool isTransitioning() const;
    // Calls `fn` in the event-loop pass after the next frame that paints the change (or the
    // current page when none runs), while `context` lives: work that can wait leaves that
    // frame alone. Hidden, or with no frame within a few frames' time, it is called anyway.
    void afterNextFrame(QObject *context, std::function<void()> fn);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Holder;
    class Layer;
    Holder *wrap(QWidget *page);
    void step();
    // With `picture`, the arriving page is pictured afresh when it is due.
    void applyProgress(qreal t, bool picture = true);
    void pictureArriving();
    void finishTransition();

    QVariant m_key;
    Holder *m_current = nullptr;
    Holder *m_leaving = nullptr;
    Layer *m_layer = nullptr;
    Layer *m_spareLayer = nullptr;
    // The leaving page's picture, its memory kept from one change to the next.
    QImage m_leavingPicture;
    qreal m_leavingFrom = 1;
    QElapsedTimer m_sincePicture;
    int m_pictureGapMs = 0;
    QElapsedTimer m_sinceStep;
    qreal m_progress = 0;
    QTimer *m_ticker;
};
