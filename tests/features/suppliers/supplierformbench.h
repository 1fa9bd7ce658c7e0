#pragma once

#include "demobench.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformdialog.h"
#include "shared/widgets/postoast.h"
#include "shared/widgets/postoasthost.h"
#include "state/authprovider.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

// A window to open the supplier forms over, on the demo back-office, and what a test reads
// back: the answer the opener heard, the toast, the bodies posted.
class SupplierFormBench : public DemoBench
{
public:
    SupplierFormBench()
        : window(std::make_unique<QWidget>())
    {
        window->resize(1100, 800);
        window->show();
    }
    ~SupplierFormBench() override
    {
        window.reset(); // the forms go with it, before the registry and the server
    }

    // An owner with the purchases right, so the branch scope loads as in the shell.
    bool signInOwner()
    {
        DemoSignIn who;
        who.role = QStringLiteral("admin");
        who.employeeId = 1;
        who.permissions = permissions(true, {QStringLiteral("receive_purchases")});
        return signIn(who) && waitForBranches();
    }

    // Records the one answer of `form`, as an opener hears it.
    template<class Form>
    Form *listen(Form *form)
    {
        if (form)
            QObject::connect(
                form, &PosFormDialog::answered, window.get(), [this](std::optional<bool> saved) {
                    ++answers;
                    answer = saved;
                });
        return form;
    }

    QString toast() const
    {
        const PosToast *current = PosFeedback::currentToast(window.get());
        return current ? current->message() : QString();
    }

    // The toast lies above the form, so the form's own message is readable (the window's
    // children stack in their order).
    bool toastAbove(const QWidget *form) const
    {
        const QObjectList order = window->children();
        const auto *host = window->findChild<PosToastHost *>(QString(), Qt::FindDirectChildrenOnly);
        return host && order.indexOf(host) > order.indexOf(form);
    }

    static bool waitLoaded(const PosFormDialog *form)
    {
        return QTest::qWaitFor([form] { return !form->isLoading(); }, 5000);
    }

    QByteArray posted(const QString &route, int index = 0) const
    {
        const QList<RecordedRequest> sent = server.requests("POST", route);
        return index < sent.size() ? sent.at(index).body : QByteArray();
    }

    static void pressEscape(QWidget *form)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form, Qt::Key_Escape);
    }
    // A tap on the barrier, outside the card.
    static void tapBarrier(QWidget *form)
    {
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(6, 6));
    }

    std::unique_ptr<QWidget> window;
    std::optional<bool> answer;
    int answers = 0;
};
