#pragma once

#include "shared/widgets/posconfirmdialog.h"

#include <functional>

class PosFilledButton;
class PosTextButton;

// "Try again?" after a failed action, on the confirmation dialog: the title, an optional
// message, "إغلاق" and the filled "إعادة المحاولة". answered() comes once: true only for
// "إعادة المحاولة"; "إغلاق", a tap outside, Escape or the window going away give false.
class PosRetryDialog : public PosConfirmDialog
{
    Q_OBJECT

public:
    PosRetryDialog(QWidget *window, const QString &title, const QString &message);

    PosTextButton *closeButton() const { return cancelButton(); }
    PosFilledButton *retryButton() const { return confirmButton(); }

    // Opens over the window of `context`; `answered` runs once while `receiver` lives.
    // Without a window it runs with false after the frame, so the caller never waits.
    static PosRetryDialog *ask(QWidget *context,
                               const QString &title,
                               const QString &message,
                               const QObject *receiver,
                               std::function<void(bool retry)> answered);

signals:
    void answered(bool retry);
};
