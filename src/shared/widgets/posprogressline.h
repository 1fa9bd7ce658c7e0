#pragma once

#include <QWidget>

class QVariantAnimation;

// A thin indeterminate progress line under a header: a segment of the accent colour running
// across a faint track. It takes no room while idle, and animates only while shown.
class PosProgressLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineHeight = 3;

    explicit PosProgressLine(QWidget *parent = nullptr);

    // Shows or hides the line (hidden, it keeps its height so the page does not jump).
    void setRunning(bool running);
    bool isRunning() const { return m_running; }

    QSize sizeHint() const override { return QSize(100, lineHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    QVariantAnimation *m_animation;
    bool m_running = false;
};
