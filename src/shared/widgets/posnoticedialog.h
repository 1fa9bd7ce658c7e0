#pragma once

#include "shared/widgets/posdialog.h"

#include <functional>

class QLabel;

// A dialog that tells something and has one button, "حسناً": an outcome to read (counts of an
// import) or a rule the user cannot change. closed() follows whichever way it ends.
//
//     PosNoticeDialog::show(this, QStringLiteral("نتيجة الاستيراد"), lines, true, this,
//                           [this] { reload(); });
class PosNoticeDialog : public PosDialog
{
    Q_OBJECT

public:
    PosNoticeDialog(QWidget *window, const QString &title, const QString &message);

    QString message() const;

    // Opens it over the window of `context`; `done` runs once when it closes, only while
    // `receiver` lives (at once when there is no window). A tap outside closes it only when
    // `barrierDismisses`.
    static PosNoticeDialog *show(QWidget *context,
                                 const QString &title,
                                 const QString &message,
                                 bool barrierDismisses,
                                 const QObject *receiver,
                                 std::function<void()> done = {});

private:
    QLabel *m_message;
};
