#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class QVariantAnimation;
class SplashStatusLine;

// The splash's clock. The status lines and the bar follow it alone; they report no real work.
struct SplashTimeline
{
    int stepMs = 450;         // a new status line every step
    int secondImageMs = 1400; // when the second picture starts to fade in
    int imageCrossMs = 650;   // how long it fades in
    int progressMs = 3200;    // the bar, from 0 to 100 %
    int pauseMs = 350;        // after the bar is full, before finished()
    int lineFadeMs = 220;     // the cross-fade between two status lines
};

// The timed first screen: pictures, a status line that changes with the clock and a progress
// bar. It emits finished() once, about progressMs + pauseMs after it was made.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lastStep = 6;

    explicit SplashScreen(QWidget *parent = nullptr);
    explicit SplashScreen(const SplashTimeline &timeline, QWidget *parent = nullptr);
    ~SplashScreen() override;

    static QString stepText(int step);
    // The share of the bar drawn for `progress`: never less than 3 %.
    static qreal barShare(qreal progress);
    // The percentage shown: progress × 100, clamped to 0..100, rounded half away from zero.
    static QString percentText(qreal progress);

    int step() const { return m_step; }
    QString statusText() const { return stepText(m_step); }
    qreal progress() const;
    bool showsSecondImage() const { return m_showSecondImage; }
    bool isFinished() const { return m_finished; }

signals:
    void finished();

private:
    void advanceStep();
    void showSecondImage();
    void finish();
    void setStep(int step);

    SplashTimeline m_timeline;
    QVariantAnimation *m_progress;
    QVariantAnimation *m_imageCross;
    QTimer *m_stepTimer;
    int m_step = 0;
    bool m_showSecondImage = false;
    bool m_finished = false;

    QWidget *m_art;
    SplashStatusLine *m_statusLine;
    QWidget *m_bar;
    QLabel *m_percent;
};
