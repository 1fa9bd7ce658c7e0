#pragma once

#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "demobench.h"
#include "memorycredentialstore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QTest>

#include <memory>

// The demo bench with the branch tests' sign-in and fixtures. `signIn` goes through the real
// sign-in request.
class BranchTestBench : public DemoBench
{
public:
    static constexpr qint64 storeId = 12;

    static QJsonObject branch(const QJsonValue &id, const QString &name, const QString &code = {})
    {
        QJsonObject record{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
        if (!code.isEmpty())
            record.insert(QStringLiteral("code"), code);
        return record;
    }

    // The "branches" answer of the store from now on.
    void answerBranches(const QJsonArray &items,
                        bool multiBranch = true,
                        const QJsonValue &operational = QJsonValue())
    {
        QJsonObject data{{QStringLiteral("items"), items},
                         {QStringLiteral("multi_branch_enabled"), multiBranch}};
        if (!operational.isNull())
            data.insert(QStringLiteral("operational_branch"), operational);
        server.on("GET", QStringLiteral("branches"), FakeReply::ok(data));
    }

    // Signs an employee of store 12 in; returns whether it worked.
    bool signIn(bool administrator)
    {
        const QJsonObject store{{QStringLiteral("id"), storeId},
                                {QStringLiteral("name"), QStringLiteral("صيدلية النور")}};
        const QJsonObject employee{
            {QStringLiteral("id"), administrator ? 1 : 3},
            {QStringLiteral("name"), administrator ? QStringLiteral("أحمد") : QStringLiteral("سارة")},
            {QStringLiteral("role_label"), administrator ? QStringLiteral("مالك") : QStringLiteral("كاشير")},
            {QStringLiteral("permissions"), QJsonObject{{QStringLiteral("is_admin"), administrator},
                                                        {QStringLiteral("pos"), true}}},
            {QStringLiteral("pharmacy"), store},
        };
        server.enqueue("POST",
                       QStringLiteral("auth/login-pin"),
                       FakeReply::ok(QJsonObject{
                           {QStringLiteral("token"), QStringLiteral("t-%1").arg(administrator)},
                           {QStringLiteral("employee"), employee},
                           {QStringLiteral("open_shift"), QJsonValue()},
                           {QStringLiteral("pharmacy_bind"),
                            QJsonObject{{QStringLiteral("pharmacy_id"), storeId},
                                        {QStringLiteral("pharmacy_name"), store.value(QStringLiteral("name"))},
                                        {QStringLiteral("bind_token"), QStringLiteral("bind-12")}}},
                       }));
        // The start-up restore must have finished before a sign-in.
        if (!QTest::qWaitFor([this] { return auth()->ready(); }, 5000))
            return false;
        auth()->loginWithPinRole(QStringLiteral("1111"),
                                 administrator ? QStringLiteral("admin") : QStringLiteral("cashier"));
        return QTest::qWaitFor(
            [this, administrator] { return auth()->isSignedIn() && auth()->isAdmin() == administrator; },
            5000);
    }

    // Signs in, creates the branch scope (as the shell does) and waits for its first load.
    bool signInAndLoad(bool administrator)
    {
        if (!signIn(administrator))
            return false;
        BranchProvider *scope = branches();
        if (!QTest::qWaitFor([scope] { return scope->loaded() && !scope->loading(); }, 5000))
            return false;
        // Lets the load's own notification go out before the test watches.
        QCoreApplication::processEvents();
        return true;
    }

    // The branch remembered for the store.
    static QVariant savedBranch() { return QSettings().value(QStringLiteral("pos_branch_id_12")); }
    static void saveBranch(qint64 id) { QSettings().setValue(QStringLiteral("pos_branch_id_12"), id); }
};
