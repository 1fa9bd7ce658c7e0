/*
 * Puts a message and two buttons on the dialog card and turns the dialog's result into one yes or
 * no for the caller. ask() connects the answer before it opens the dialog, and returns the dialog,
 * or null when there was no window to show it over.
 */
#include "shared/widgets/posconfirmdialog.h"

#include "shared/widgets/posfilledbutton.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

PosConfirmDialog::PosConfirmDialog(QWidget *window,
                                   const QString &title,
                                   const QString &message,
                                   const QString &confirmLabel,
                                   const QString &cancelLabel)
    : PosDialog(window, title)
    , m_message(new QLabel(message, card()))
{
    setObjectName(QStringLiteral("posConfirmDialog"));
    m_message->setObjectName(QStringLiteral("posConfirmMessage"));
    m_message->setWordWrap(true);
    // Markup in the message, such as a name holding "<b>", is shown as typed.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_message->setProperty("posVariant", QStringLiteral("muted"));
    body()->addWidget(m_message);
    addCancelButton(cancelLabel);
    setFocusTarget(addConfirmButton(confirmLabel));
}

QString PosConfirmDialog::message() const
{
    return m_message->text();
}

PosConfirmDialog *PosConfirmDialog::ask(QWidget *context,
                                        const QString &title,
                                        const QString &message,
                                        const QString &confirmLabel,
                                        const QObject *receiver,
                                        std::function<void(bool confirmed)> answered)
{
    if (!context || !context->window()) {
        // The zero timer answers from the event loop, after ask() has returned, and the call is
        // dropped if `receiver` is destroyed first.
        if (receiver && answered)
            QTimer::singleShot(0, receiver, [answered = std::move(answered)] { answered(false); });
        return nullptr;
    }
    auto *dialog = new PosConfirmDialog(context->window(), title, message, confirmLabel);
    if (receiver && answered) {
        // Only yes becomes true; no and none both become false. With `receiver` as the context
        // object the connection ends when it is destroyed.
        connect(
            dialog,
            &PosModalOverlay::finished,
            receiver,
            [answered = std::move(answered)](Result result) { answered(result == Result::yes); },
            Qt::SingleShotConnection);
    }
    dialog->open();
    return dialog;
}
