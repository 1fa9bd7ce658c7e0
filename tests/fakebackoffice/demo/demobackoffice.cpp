#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

DemoBackOffice::DemoBackOffice(FakeBackOffice &server, int products)
    : m_server(server)
    , m_products(products)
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
    installCustomerAccounts(); // after the counter's customers, whose routes it takes over
    installSales();
    installPrinting();
    installAddons();
    // After printing, whose returns report it takes over with the other eleven types.
    installReports();
    installSmartReports();
    // After the smart reports, whose e-mailed report it answers with the hub's own.
    installMessaging();
    installStock();
    installSuppliers();
    installSupplierHub();
    // After the stock movements: it answers the catalogue and its own store products, and
    // hands every other read of the products on.
    installInventory();
    installDashboard();
    installAdmin();
}

QJsonObject DemoBackOffice::fixture(const QString &name)
{
    QFile file(QStringLiteral(":/demo/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray DemoBackOffice::fixtureBytes(const QString &name)
{
    QFile file(QStringLiteral(":/demo/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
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
