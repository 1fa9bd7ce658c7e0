#pragma once

#include "demobench.h"
#include "state/authprovider.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// The demo bench with the inventory tests' sign-in: the owner, or an employee with the
// inventory right and the keys given.
class InventoryTestBench : public DemoBench
{
public:
    using DemoBench::DemoBench;

    bool signInOwner()
    {
        DemoSignIn who;
        who.permissions = permissions(true);
        who.role = QStringLiteral("admin");
        who.employeeId = 1;
        return signIn(who) && auth()->isAdmin() && waitForBranches();
    }

    bool signInWith(const QStringList &keys)
    {
        DemoSignIn who;
        who.permissions = permissions(false, QStringList{QStringLiteral("inventory")} + keys);
        return signIn(who) && waitForBranches();
    }

    // The file dialog open over `window`, once it is there.
    static QFileDialog *fileDialog(QWidget *window)
    {
        QFileDialog *dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = window->findChild<QFileDialog *>();
                return dialog && dialog->isVisible();
            },
            3000);
        return shown ? dialog : nullptr;
    }

    // Answers the file dialog over `window` with `path`, or cancels it when empty.
    static bool answerFileDialog(QWidget *window, const QString &path)
    {
        QFileDialog *dialog = fileDialog(window);
        if (!dialog)
            return false;
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            // As typed into the name field, which a save dialog reads on accepting.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            static_cast<QDialog *>(dialog)->accept();
        }
        return true;
    }
};
