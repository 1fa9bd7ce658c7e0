/*
 * Gives a test a running application state of its own: stored preferences and secrets are wiped, a
 * local fake server starts, and the registry is built against its address. Signing in queues one
 * prepared answer and then drives the provider's PIN login, whose request receives it. Waiting
 * keeps the event loop running, and a wait that exceeds five seconds comes back as false.
 */
#include "demobench.h"

#include "core/api/tessalapiconfig.h"
#include "memorycredentialstore.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

DemoBench::DemoBench(Data data)
{
    QSettings settings;
    settings.clear();
    settings.sync();
    MemoryCredentialStore::sharedVault()->secrets.clear();
    MemoryCredentialStore::sharedVault()->failure.reset();
    // No queued or refused sales of an earlier test.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    if (data == Data::demo)
        m_demo.emplace(server);
    // The override is set before the registry exists, so nothing the registry creates can look up
    // the host too early.
    if (server.start() != 0)
        TessalApiConfig::setHostOverride(server.origin());
    registry = std::make_unique<PosRegistry>();
}

DemoBench::~DemoBench()
{
    // Reset by hand, because the connections must be closed with no registry left to react to it.
    registry.reset();
    server.closeAllConnections();
}

AuthProvider *DemoBench::auth()
{
    return registry->auth();
}

BranchProvider *DemoBench::branches()
{
    return registry->branches();
}

QJsonObject DemoBench::permissions(bool administrator, const QStringList &keys)
{
    // A key "is_admin" in the list would replace this entry with true.
    QJsonObject granted{{QStringLiteral("is_admin"), administrator}};
    for (const QString &key : keys)
        granted.insert(key, true);
    return granted;
}

bool DemoBench::signIn(const DemoSignIn &who)
{
    // One id fills both the employee's store and the binding, so they agree. The defaults,
    // employee 7 and store 12, give the tokens "t-7" and "bind-12".
    const QJsonValue storeId = who.store.value(QStringLiteral("id"));
    const QJsonObject employee{
        {QStringLiteral("id"), who.employeeId},
        {QStringLiteral("name"), who.name},
        {QStringLiteral("role_label"), who.roleLabel},
        {QStringLiteral("permissions"), who.permissions},
        {QStringLiteral("pharmacy"), who.store},
    };
    server.enqueue(
        "POST",
        QStringLiteral("auth/login-pin"),
        FakeReply::ok(QJsonObject{
            {QStringLiteral("token"), QStringLiteral("t-%1").arg(who.employeeId)},
            {QStringLiteral("employee"), employee},
            {QStringLiteral("open_shift"), who.openShift},
            {QStringLiteral("pharmacy_bind"),
             QJsonObject{{QStringLiteral("pharmacy_id"), storeId},
                         {QStringLiteral("pharmacy_name"), who.store.value(QStringLiteral("name"))},
                         {QStringLiteral("bind_token"),
                          QStringLiteral("bind-%1").arg(storeId.toInteger())}}},
        }));
    AuthProvider *provider = auth();
    if (!QTest::qWaitFor([provider] { return provider->ready(); }, 5000))
        return false;
    // Bound to a context of this call, so a late answer after a time-out reaches nothing.
    QObject context;
    std::optional<bool> answer;
    provider->loginWithPinRole(
        QStringLiteral("1111"), who.role, &context, [&answer](bool ok) { answer = ok; });
    // The optional separates "no answer yet" from "refused", so a refusal ends the wait at once.
    return QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000) && *answer
           && provider->isSignedIn();
}

bool DemoBench::waitForBranches()
{
    BranchProvider *scope = branches();
    if (!QTest::qWaitFor([scope] { return scope->loaded() && !scope->loading(); }, 5000))
        return false;
    // Lets the load's own notification go out before the test watches.
    QCoreApplication::processEvents();
    return true;
}
