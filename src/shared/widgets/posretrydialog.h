#pragma once

#include "shared/widgets/posmodaloverlay.h"

#include <functional>

class PosElevationEffect;
class PosFilledButton;
class PosTextButton;
class QLabel;

// "Try again?" after a failed action: a card over the window with the title in heavy
// weight, an optional message, and the buttons "إغلاق" and the filled "إعادة المحاولة".
// answered() comes once: true only for "إعادة المحاولة"; "إغلاق", a tap outside, Escape or
// the window going away give false.
class PosRetryDialog : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 180;
    static constexpr qreal barrierOpacity = 0.54;

    PosRetryDialog(QWidget *window, const QString &title, const QString &message);
    ~PosRetryDialog() override;

    QString title() const { return m_titleText; }
    QString message() const { return m_messageText; }
    PosTextButton *closeButton() const { return m_close; }
    PosFilledButton *retryButton() const { return m_retry; }

    // Opens over the window of `context`; `answered` runs once while `receiver` lives.
    // Without a window it runs with false after the frame, so the caller never waits.
    static PosRetryDialog *ask(QWidget *context,
                               const QString &title,
                               const QString &message,
                               const QObject *receiver,
                               std::function<void(bool retry)> answered);

signals:
    void answered(bool retry);

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;

private:
    QString m_titleText;
    QString m_messageText;
    QWidget *m_card;
    PosTextButton *m_close;
    PosFilledButton *m_retry;
    PosElevationEffect *m_effect;
    bool m_retryChosen = false;
};
