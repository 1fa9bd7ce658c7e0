#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class FakeBackOffice;

// Seeds a FakeBackOffice with the demo store: the fixtures under demo/fixtures and just
// enough state (sign-in, open shift, created sales, held invoices) for the demo to flow.
class DemoBackOffice
{
public:
    // With `products` above 0 the checkout sells from a generated catalogue of that many
    // products (its first page and its search) instead of the fixture's twelve, to see the
    // counter at the size of a large store.
    explicit DemoBackOffice(FakeBackOffice &server, int products = 0);

    // The generated catalogue: every shape of sale unit of the fixture's rows in turn, each
    // with its own id, name and barcode; every barcode starts with "629", so a search for
    // "629" matches them all.
    static QJsonArray generatedProducts(int count);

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
    int m_products;
};
