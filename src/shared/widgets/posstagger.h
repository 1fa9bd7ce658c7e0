#pragma once

#include <QPointF>
#include <QWidget>

class PosElevationEffect;

// The entrance of a list or grid item: on its first showing the content fades in while it
// moves from `offset` × 24 pixels into place, over 280 ms + 35 ms × the index (clamped to
// 0..12), ease-out cubic. Every item starts at once; later ones take longer, so they
// arrive one after another. Changing the index later does not replay it.
class PosStagger : public QWidget
{
    Q_OBJECT

public:
    static constexpr QPointF defaultOffset{0, 0.08};

    explicit PosStagger(int index, QWidget *child, QWidget *parent = nullptr);
    PosStagger(int index, QPointF offset, QWidget *child, QWidget *parent = nullptr);

    static int durationMs(int index);

    // The same entrance for a component that carries its own effect: `prepare` hides the
    // content until `run` starts the animation on it.
    static void prepare(PosElevationEffect *effect, QPointF offset);
    static void run(PosElevationEffect *effect, int index, QPointF offset);

    QWidget *child() const { return m_child; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool hasStarted() const { return m_started; }
    // The content's current opacity (0 before the entrance, 1 once it is done).
    qreal contentOpacity() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_index;
    QPointF m_offset;
    QWidget *m_child;
    PosElevationEffect *m_effect;
    bool m_started = false;
};
