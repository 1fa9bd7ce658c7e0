#pragma once

#include "demobench.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/postoast.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The demo bench with the stock pages' sign-in: the owner (an administrator) or a storekeeper
// with the stock rights, and the branch scope loaded as the shell has it.
class StockBench : public DemoBench
{
public:
    bool signInAndLoad(bool administrator = true)
    {
        DemoSignIn who;
        const QStringList keys{QStringLiteral("inventory"),
                               QStringLiteral("receive_purchases"),
                               QStringLiteral("inventory_count")};
        who.permissions = permissions(administrator, keys);
        if (administrator) {
            who.role = QStringLiteral("admin");
            who.employeeId = 1;
        }
        return signIn(who) && waitForBranches();
    }

    // The "branches" answer from now on (before signing in).
    void answerBranches(const QJsonArray &items, bool multiBranch)
    {
        server.on(
            "GET",
            QStringLiteral("branches"),
            FakeReply::ok(QJsonObject{{QStringLiteral("items"), items},
                                      {QStringLiteral("multi_branch_enabled"), multiBranch}}));
    }

    static QJsonObject branch(qint64 id, const QString &name)
    {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    }

    // The body of the last request of a route, as sent.
    QByteArray lastBody(const QByteArray &method, const QString &route) const
    {
        const QList<RecordedRequest> sent = server.requests(method, route);
        return sent.isEmpty() ? QByteArray() : sent.last().body;
    }

    bool waitForRequests(const QByteArray &method, const QString &route, int count) const
    {
        return QTest::qWaitFor([&] { return server.count(method, route) >= count; }, 5000);
    }

    static QString messageBar(QWidget *context)
    {
        const PosMessageBar *bar = PosMessageBar::current(context);
        return bar ? bar->text() : QString();
    }
    static QString toast(QWidget *context)
    {
        const PosToast *current = PosFeedback::currentToast(context);
        return current ? current->message() : QString();
    }
};
