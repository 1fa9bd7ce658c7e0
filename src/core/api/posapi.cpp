#include "core/api/posapi.h"

#include "core/api/posapirequest.h"
#include "core/api/tessalapiconfig.h"

#include <QUrl>

namespace {

QUrl clientBaseFromConfig()
{
    QString base = TessalApiConfig::apiBaseFor() + QLatin1String("/pos");
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base, QUrl::StrictMode);
}

// Ids in decimal.
QString id(qint64 value)
{
    return QString::number(value);
}

PosApiRequest read(const QString &path, const PosQuery &query = {})
{
    PosApiRequest request;
    request.path = path;
    request.query = query;
    return request;
}

PosApiRequest send(const QByteArray &method, const QString &path)
{
    PosApiRequest request;
    request.method = method;
    request.path = path;
    return request;
}

PosApiRequest send(const QByteArray &method, const QString &path, const PosJsonObject &body)
{
    PosApiRequest request = send(method, path);
    request.body = body;
    return request;
}

QString key(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

PosApi::PosApi(QObject *parent)
    : PosApi(Timeouts(), parent)
{}

PosApi::PosApi(const Timeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_transport(new PosTransport(clientBaseFromConfig(), timeouts, this))
{}

PosApi::~PosApi() = default;

QUrl PosApi::clientBase() const
{
    return m_transport->clientBase();
}

void PosApi::setToken(const QString &token)
{
    m_transport->setAuthorization(token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8());
}

bool PosApi::hasToken() const
{
    return m_transport->hasAuthorization();
}

void PosApi::setTimeouts(const Timeouts &timeouts)
{
    m_transport->setTimeouts(timeouts);
}

PosApi::Timeouts PosApi::timeouts() const
{
    return m_transport->timeouts();
}

PosCall<QJsonObject> PosApi::call(const PosApiRequest &request)
{
    return PosCall<QJsonObject>(m_transport->send(request));
}

// System status

PosCall<QJsonObject> PosApi::heartbeat()
{
    return call(read(key("system/heartbeat")));
}

PosCall<QJsonObject> PosApi::systemStatus()
{
    return call(read(key("system/status")));
}

// Sign-in, shifts, branches, notifications and support

PosCall<QJsonObject> PosApi::me()
{
    return call(read(key("auth/me")));
}

PosCall<QJsonObject> PosApi::authDirectory(const QString &bindToken, qint64 storeId)
{
    return call(read(key("auth/directory"),
                     PosQuery().add(key("pharmacy_id"), storeId).add(key("bind_token"), bindToken)));
}

PosCall<QJsonObject> PosApi::loginByPin(const QString &pin, const QString &role)
{
    return call(send("POST", key("auth/login-pin"), {{key("pin"), pin}, {key("role"), role}}));
}

PosCall<void> PosApi::logout()
{
    PosApiRequest request = send("POST", key("auth/logout"));
    request.answer = PosAnswerKind::nothing;
    return PosCall<void>(m_transport->send(request));
}

PosCall<QJsonObject> PosApi::currentShift()
{
    return call(read(key("shifts/current")));
}

PosCall<QJsonObject> PosApi::openShift(std::optional<qint64> branchId, double openingBalance)
{
    PosJsonObject body{{key("opening_balance"), openingBalance}};
    if (branchId)
        body.insert(key("pos_pharmacy_branch_id"), *branchId);
    return call(send("POST", key("shifts/open"), body));
}

PosCall<QJsonObject> PosApi::branches()
{
    return call(read(key("branches")));
}

PosCall<QJsonObject> PosApi::createBranch(const PosJsonObject &branch)
{
    return call(send("POST", key("branches"), branch));
}

PosCall<QJsonObject> PosApi::activateBranch(qint64 branchId)
{
    return call(send("PATCH", key("branches/") + id(branchId) + key("/activate")));
}

PosCall<QJsonObject> PosApi::deactivateBranch(qint64 branchId)
{
    return call(send("PATCH", key("branches/") + id(branchId) + key("/deactivate")));
}

PosCall<QJsonObject> PosApi::notifications()
{
    return call(read(key("notifications")));
}

PosCall<QJsonObject> PosApi::markNotificationRead(qint64 notificationId)
{
    return call(send("POST", key("notifications/") + id(notificationId) + key("/read")));
}

PosCall<QJsonObject> PosApi::supportContext()
{
    return call(read(key("support/context")));
}

PosCall<QJsonObject> PosApi::supportTickets()
{
    return call(read(key("support/tickets"), PosQuery().add(key("page"), 1).add(key("per_page"), 40)));
}

PosCall<QJsonObject> PosApi::supportTicket(qint64 ticketId)
{
    return call(read(key("support/tickets/") + id(ticketId)));
}

PosCall<QJsonObject> PosApi::createSupportTicket(const QString &message, const QString &category)
{
    return call(send("POST",
                     key("support/tickets"),
                     {{key("category"), category}, {key("body"), message}}));
}

PosCall<QJsonObject> PosApi::replySupportTicket(qint64 ticketId, const QString &message)
{
    return call(send("POST",
                     key("support/tickets/") + id(ticketId) + key("/reply"),
                     {{key("body"), message}}));
}

// Sales at the counter

PosCall<QJsonObject> PosApi::createSale(const PosJsonObject &sale)
{
    return call(send("POST", key("sales"), sale));
}
