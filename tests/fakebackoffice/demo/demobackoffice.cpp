#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

DemoBackOffice::DemoBackOffice(FakeBackOffice &server)
    : m_server(server)
{
    installSystem();
    installAuth();
    installBranches();
    installNotifications();
    installShifts();
    installSupport();
    installProducts();
    installHeld();
    installCustomers();
    installSales();
    installPrinting();
    installStock();
    installAdmin();
}

QJsonObject DemoBackOffice::fixture(const QString &name)
{
    QFile file(QStringLiteral(":/demo/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void DemoBackOffice::installSystem()
{
    m_server.on("GET", QStringLiteral("system/heartbeat"), [](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("alive"), true}});
    });
    m_server.on("GET", QStringLiteral("system/status"), [](const RecordedRequest &) {
        QJsonObject status = fixture(QStringLiteral("system.json"));
        status.insert(QStringLiteral("last_sync_at"),
                      QDateTime::currentDateTime().toString(Qt::ISODate));
        return FakeReply::ok(status);
    });
}
