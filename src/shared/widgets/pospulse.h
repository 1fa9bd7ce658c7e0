#pragma once

#include <QWidget>

class PosElevationEffect;
class QVariantAnimation;

// Makes its content breathe while it needs attention: while active the opacity runs back
// and forth between 0.72 and 1.0, 1200 ms each way; inactive it is fully opaque and still.
class PosPulse : public QWidget
{
    Q_OBJECT

public:
    static constexpr int halfCycleMs = 1200;

    explicit PosPulse(QWidget *child, bool active = false, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isPulsing() const;
    qreal contentOpacity() const;
    QWidget *child() const { return m_child; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ensureController();
    void startFromCurrentValue();
    void apply(qreal value);

    QWidget *m_child;
    bool m_active = false;
    qreal m_value = 0;
    PosElevationEffect *m_effect;
    QVariantAnimation *m_controller = nullptr;
};
