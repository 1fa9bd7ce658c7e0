#pragma once

#include <QJsonObject>
#include <QString>

class FakeBackOffice;

// Seeds a FakeBackOffice with the demo store: the fixtures under demo/fixtures and just
// enough state (sign-in, open shift, created sales, held invoices) for the demo to flow.
class DemoBackOffice
{
public:
    explicit DemoBackOffice(FakeBackOffice &server);

    // A fixture file of demo/fixtures, parsed ("system.json" → its object).
    static QJsonObject fixture(const QString &name);
    // A fixture file's bytes as they are ("import-template.xlsx", "images/product-1.png").
    static QByteArray fixtureBytes(const QString &name);
    // The "data" of the demo store's dashboard answer, dated from today.
    static QJsonObject dashboardData();

private:
    void installSystem();
    void installAuth();
    void installBranches();
    void installNotifications();
    void installShifts();
    void installSupport();
    void installProducts();
    void installInventory();
    void installHeld();
    void installCustomers();
    void installCustomerAccounts();
    void installAddons();
    void installMessaging();
    void installSales();
    void installPrinting();
    void installReports();
    void installSmartReports();
    void installAdmin();
    // After the catalogue: it answers the stock reads of "inventory" and hands the rest on.
    void installStock();
    void installSuppliers();
    void installSupplierHub();
    void installDashboard();

    FakeBackOffice &m_server;
};
