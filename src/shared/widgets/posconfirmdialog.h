#pragma once

#include "shared/widgets/posdialog.h"

#include <functional>

class QLabel;

// A yes / no question on the dialog card: the title, the message, "إلغاء" and the confirm
// button. finished() carries yes only for the confirm button; "إلغاء" gives no, a tap outside
// or Escape none.
//
//     PosConfirmDialog::ask(this, QStringLiteral("حذف الصنف"), QStringLiteral("..."),
//                           QStringLiteral("حذف"), this, [this](bool yes) { if (yes) remove(); });
class PosConfirmDialog : public PosDialog
{
    Q_OBJECT

public:
    PosConfirmDialog(QWidget *window,
                     const QString &title,
                     const QString &message,
                     const QString &confirmLabel,
                     const QString &cancelLabel = QStringLiteral("إلغاء"));

    QString message() const;
    QLabel *messageLabel() const { return m_message; }

    // Opens the question over the window of `context`; `answered` runs once with whether it
    // was confirmed, only while `receiver` lives. Without a window it runs with false, after
    // the frame, so the caller never waits forever.
    static PosConfirmDialog *ask(QWidget *context,
                                 const QString &title,
                                 const QString &message,
                                 const QString &confirmLabel,
                                 const QObject *receiver,
                                 std::function<void(bool confirmed)> answered);

private:
    QLabel *m_message;
};
