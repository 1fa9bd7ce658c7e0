#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An indeterminate circular progress indicator: an arc that grows, shrinks and turns.
// It only animates while it is shown.
class PosSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit PosSpinner(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setStrokeWidth(qreal width);
    qreal strokeWidth() const { return m_stroke; }
    bool isSpinning() const;

    QSize sizeHint() const override { return QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    qreal m_stroke = 2.4;
    QVariantAnimation *m_animation;
};
