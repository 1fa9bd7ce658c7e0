#pragma once

#include "core/api/poscall.h"
#include "core/api/posjson.h"
#include "core/api/postransport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

struct PosApiRequest;

// The one client of the back-office server. Every request of the application goes through
// the PosApi of the registry: one method per endpoint, each returning a PosCall that
// finishes with the decoded answer or a PosApiError. Several calls may run at once; nothing
// is queued, retried or cancelled.
class PosApi : public QObject
{
    Q_OBJECT

public:
    using Timeouts = PosApiTimeouts;

    explicit PosApi(QObject *parent = nullptr);
    explicit PosApi(const Timeouts &timeouts, QObject *parent = nullptr);
    ~PosApi() override;

    // The API base followed by "/pos" and exactly one closing "/".
    QUrl clientBase() const;

    // A non-empty token becomes the "Authorization: Bearer" header of every later request;
    // an empty one removes it. Requests already under way keep the headers they started with.
    void setToken(const QString &token);
    bool hasToken() const;

    // Applies to requests started afterwards.
    void setTimeouts(const Timeouts &timeouts);
    Timeouts timeouts() const;

    // System status
    PosCall<QJsonObject> heartbeat();
    PosCall<QJsonObject> systemStatus();

    // Sign-in, shifts, branches, notifications and support
    PosCall<QJsonObject> me();
    PosCall<QJsonObject> authDirectory(const QString &bindToken, qint64 storeId);
    PosCall<QJsonObject> loginByPin(const QString &pin, const QString &role);
    PosCall<void> logout();
    PosCall<QJsonObject> currentShift();
    // The balance is always sent with a fraction part (1250 goes as 1250.0).
    PosCall<QJsonObject> openShift(std::optional<qint64> branchId, double openingBalance);
    PosCall<QJsonObject> branches();
    PosCall<QJsonObject> createBranch(const PosJsonObject &branch);
    PosCall<QJsonObject> activateBranch(qint64 branchId);
    PosCall<QJsonObject> deactivateBranch(qint64 branchId);
    PosCall<QJsonObject> notifications();
    PosCall<QJsonObject> markNotificationRead(qint64 notificationId);
    PosCall<QJsonObject> supportContext();
    PosCall<QJsonObject> supportTickets();
    PosCall<QJsonObject> supportTicket(qint64 ticketId);
    PosCall<QJsonObject> createSupportTicket(const QString &message, const QString &category);
    PosCall<QJsonObject> replySupportTicket(qint64 ticketId, const QString &message);

    // Sales at the counter
    // The sale is sent as built; a queued sale made with PosJsonObject::fromEncoded goes
    // byte for byte.
    PosCall<QJsonObject> createSale(const PosJsonObject &sale);

private:
    PosCall<QJsonObject> call(const PosApiRequest &request);

    PosTransport *m_transport;
};
