#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

#include <optional>

class FakeBackOffice;
struct RecordedRequest;

// The demo store's open shifts, shared by the routes that report them (sign-in, "auth/me",
// "shifts/current") and the route that opens one ("shifts/open"). One per server, made on
// first use; the sign-in routes record who holds each token they hand out.
class DemoShiftState : public QObject
{
    Q_OBJECT

public:
    static DemoShiftState *of(FakeBackOffice &server);

    void recordSignIn(const QByteArray &token, qint64 employeeId);
    // The employee behind the request's bearer token; none for an unknown or missing token.
    std::optional<qint64> employeeFor(const RecordedRequest &request) const;

    // The shift opened here for the employee, else `fallback` (the fixture's shift, or null).
    QJsonValue openShift(qint64 employeeId, const QJsonValue &fallback = QJsonValue()) const;
    bool hasOpened(qint64 employeeId) const { return m_opened.contains(employeeId); }
    void recordOpened(qint64 employeeId, const QJsonObject &shift);

private:
    explicit DemoShiftState(QObject *parent);

    QHash<QByteArray, qint64> m_tokens;
    QHash<qint64, QJsonObject> m_opened;
};
