#pragma once

#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"
#include "demobench.h"
#include "memorycredentialstore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <memory>

// The demo bench with the shell tests' sign-in and fixtures. `signIn` goes through the real
// sign-in request with the permissions given.
class ShellTestBench : public DemoBench
{
public:
    // The store's "branches" answer from now on: the demo's three branches, with the
    // multi-branch setting as given.
    void answerMultiBranch(bool on)
    {
        QJsonObject data = DemoBackOffice::fixture(QStringLiteral("branches.json"));
        data.insert(QStringLiteral("multi_branch_enabled"), on);
        server.on("GET", QStringLiteral("branches"), FakeReply::ok(data));
    }

    static QJsonObject permissions(bool administrator, const QStringList &keys)
    {
        QJsonObject granted{{QStringLiteral("is_admin"), administrator}};
        for (const QString &key : keys)
            granted.insert(key, true);
        return granted;
    }

    // Signs an employee in with these rights; returns whether it worked.
    bool signIn(const QJsonObject &permissions,
                const QJsonValue &openShift = QJsonValue(),
                const QJsonObject &pharmacy = defaultPharmacy())
    {
        const QJsonObject employee{
            {QStringLiteral("id"), 7},
            {QStringLiteral("name"), QStringLiteral("سارة")},
            {QStringLiteral("role_label"), QStringLiteral("كاشير")},
            {QStringLiteral("permissions"), permissions},
            {QStringLiteral("pharmacy"), pharmacy},
        };
        server.enqueue(
            "POST",
            QStringLiteral("auth/login-pin"),
            FakeReply::ok(QJsonObject{
                {QStringLiteral("token"), QStringLiteral("t-7")},
                {QStringLiteral("employee"), employee},
                {QStringLiteral("open_shift"), openShift},
                {QStringLiteral("pharmacy_bind"),
                 QJsonObject{{QStringLiteral("pharmacy_id"), 12},
                             {QStringLiteral("pharmacy_name"), QStringLiteral("صيدلية النور")},
                             {QStringLiteral("bind_token"), QStringLiteral("bind-12")}}},
            }));
        if (!QTest::qWaitFor([this] { return auth()->ready(); }, 5000))
            return false;
        auth()->loginWithPinRole(QStringLiteral("1111"), QStringLiteral("cashier"));
        return QTest::qWaitFor([this] { return auth()->isSignedIn(); }, 5000);
    }

    // Waits for the branch scope's first load after the shell created it.
    bool waitForBranches()
    {
        BranchProvider *scope = branches();
        if (!QTest::qWaitFor([scope] { return scope->loaded() && !scope->loading(); }, 5000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    static QJsonObject defaultPharmacy()
    {
        return {{QStringLiteral("id"), 12},
                {QStringLiteral("name"), QStringLiteral("صيدلية النور")}};
    }
};
