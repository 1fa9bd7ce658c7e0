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

private:
    void installSystem();
    void installAuth();
    void installBranches();
    void installNotifications();
    void installShifts();
    void installSupport();
    void installProducts();
    void installHeld();
    void installCustomers();
    void installSales();
    void installPrinting();
    void installAdmin();
    // After the catalogue: it answers the stock reads of "inventory" and hands the rest on.
    void installStock();

    FakeBackOffice &m_server;
};
