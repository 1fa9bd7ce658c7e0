/*
 * Shows a message with a single confirm button and reports back once the dialog has closed. The
 * constructor fills the card and the button row that the base dialog provides. show() is the usual
 * way in: it finds the window, ties the callback to closed() and opens the dialog, or just queues
 * the callback when there is no window to open over.
 */
#include "shared/widgets/posnoticedialog.h"

#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

PosNoticeDialog::PosNoticeDialog(QWidget *window, const QString &title, const QString &message)
    : PosDialog(window, title)
    , m_message(new QLabel(message, card()))
{
    setObjectName(QStringLiteral("posNoticeDialog"));
    m_message->setObjectName(QStringLiteral("posNoticeMessage"));
    m_message->setWordWrap(true);
    // Plain text keeps a message holding characters such as "<" from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(PosTextStyles::body());
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    body()->addWidget(m_message);
    addConfirmButton(QStringLiteral("حسناً"))->setObjectName(QStringLiteral("posNoticeOk"));
}

QString PosNoticeDialog::message() const
{
    return m_message->text();
}

PosNoticeDialog *PosNoticeDialog::show(QWidget *context,
                                       const QString &title,
                                       const QString &message,
                                       bool barrierDismisses,
                                       const QObject *receiver,
                                       std::function<void()> done)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window) {
        // Queued rather than called here, so the callback runs after show() has returned, as it
        // does with a dialog. It is dropped if the receiver is destroyed first.
        if (done)
            QTimer::singleShot(0, receiver, std::move(done));
        return nullptr;
    }
    auto *dialog = new PosNoticeDialog(window, title, message);
    dialog->setBarrierDismisses(barrierDismisses);
    if (done) {
        // The connection's context is the dialog, so it does not end with the receiver; the
        // guarded pointer is what stops the callback from running after the receiver is gone.
        QPointer<const QObject> guard(receiver);
        connect(dialog, &PosModalOverlay::closed, dialog, [guard, done = std::move(done)] {
            if (guard)
                done();
        });
    }
    dialog->open();
    return dialog;
}
