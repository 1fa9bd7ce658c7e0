#pragma once

#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "demobench.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "memorycredentialstore.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QTest>

#include <memory>

// The demo bench with the branch tests' sign-in and fixtures.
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

    // Signs the owner or a cashier of store 12 in; returns whether it worked.
    bool signIn(bool administrator)
    {
        DemoSignIn who;
        who.permissions = permissions(administrator, {QStringLiteral("pos")});
        if (administrator) {
            who.role = QStringLiteral("admin");
            who.employeeId = 1;
            who.name = QStringLiteral("أحمد");
            who.roleLabel = QStringLiteral("مالك");
        } else {
            who.employeeId = 3;
        }
        return DemoBench::signIn(who) && auth()->isAdmin() == administrator;
    }

    // Signs in, creates the branch scope (as the shell does) and waits for its first load.
    bool signInAndLoad(bool administrator) { return signIn(administrator) && waitForBranches(); }

    // The branch remembered for the store.
    static QVariant savedBranch() { return QSettings().value(QStringLiteral("pos_branch_id_12")); }
    static void saveBranch(qint64 id)
    {
        QSettings().setValue(QStringLiteral("pos_branch_id_12"), id);
    }
};
