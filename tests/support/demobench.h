#pragma once

#include "app/posregistry.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AuthProvider;
class BranchProvider;

// Who `DemoBench::signIn` signs in, and what the sign-in answer carries besides. The defaults
// are a cashier of store 12 with the point-of-sale right and no shift open.
struct DemoSignIn
{
    QJsonObject permissions{{QStringLiteral("pos"), true}};
    QString role = QStringLiteral("cashier");
    QJsonValue openShift; // null: no shift open
    qint64 employeeId = 7;
    QString name = QStringLiteral("سارة");
    QString roleLabel = QStringLiteral("كاشير");
    // The employee's store (`id`, `name`, and whatever else a test adds, such as `logo`).
    QJsonObject store{{QStringLiteral("id"), 12},
                      {QStringLiteral("name"), QStringLiteral("صيدلية النور")}};
};

// What screen and state tests stand on: a fake back-office on 127.0.0.1 (seeded with the demo
// store unless asked not to) and a fresh registry pointed at it, on a clean slate of stored
// preferences and credentials. The registry goes before the server, so no request outlives it.
class DemoBench
{
public:
    enum class Data { demo, none };

    explicit DemoBench(Data data = Data::demo);
    virtual ~DemoBench();

    DemoBench(const DemoBench &) = delete;
    DemoBench &operator=(const DemoBench &) = delete;

    // False when the server could not listen.
    bool started() const { return server.port() != 0; }

    AuthProvider *auth();
    BranchProvider *branches();

    // The rights of an employee: `is_admin` as given and each key granted.
    static QJsonObject permissions(bool administrator, const QStringList &keys = {});

    // Signs the employee in through the real sign-in request, once the start-up restore is
    // done; returns whether it worked. The answer binds the terminal to the employee's store.
    bool signIn(const DemoSignIn &who = {});

    // Waits for the branch scope's first load (the scope is made on first use, as the shell
    // does); returns whether it arrived.
    bool waitForBranches();

    FakeBackOffice server;
    std::unique_ptr<PosRegistry> registry;

private:
    std::optional<DemoBackOffice> m_demo;
};
