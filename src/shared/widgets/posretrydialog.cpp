/*
 * Narrows the confirmation dialog's result to one retry-or-not answer. The constructor translates
 * finished into answered, and ask() connects the callback before it opens the dialog.
 */
#include "shared/widgets/posretrydialog.h"

#include <QLabel>
#include <QTimer>

PosRetryDialog::PosRetryDialog(QWidget *window, const QString &title, const QString &message)
    : PosConfirmDialog(
        window, title, message, QStringLiteral("إعادة المحاولة"), QStringLiteral("إغلاق"))
{
    setObjectName(QStringLiteral("posRetryDialog"));
    messageLabel()->setVisible(!message.isEmpty());
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        emit answered(result == Result::yes);
    });
}

PosRetryDialog *PosRetryDialog::ask(QWidget *context,
                                    const QString &title,
                                    const QString &message,
                                    const QObject *receiver,
                                    std::function<void(bool retry)> answered)
{
    if (!context || !context->window()) {
        // Queued rather than called here, so the callback never runs inside ask(), and a receiver
        // destroyed before then cancels it. The caller gets null and must not expect a dialog.
        if (receiver && answered)
            QTimer::singleShot(0, receiver, [answered] { answered(false); });
        return nullptr;
    }
    auto *dialog = new PosRetryDialog(context->window(), title, message);
    // Without a receiver or a callback the dialog still opens, but ask() connects nothing to its
    // answer.
    if (receiver && answered)
        connect(dialog,
                &PosRetryDialog::answered,
                receiver,
                std::move(answered),
                Qt::SingleShotConnection);
    dialog->open();
    return dialog;
}
