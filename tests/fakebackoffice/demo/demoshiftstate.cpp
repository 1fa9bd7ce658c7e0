/*
 * Keeps two tables in memory on a QObject owned by the fake server: token to employee, and
 * employee to opened shift. A sign-in has to be recorded before a request's bearer token can lead
 * to its employee. Recording a second shift for an employee replaces the first.
 */
#include "demoshiftstate.h"

#include "../fakebackoffice.h"

DemoShiftState::DemoShiftState(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("demoShiftState"));
}

DemoShiftState *DemoShiftState::of(FakeBackOffice &server)
{
    if (auto *state = server.findChild<DemoShiftState *>(QString(), Qt::FindDirectChildrenOnly))
        return state;
    // The server becomes the parent, so it deletes the state with itself and the next call finds
    // it among its children.
    return new DemoShiftState(&server);
}

void DemoShiftState::recordSignIn(const QByteArray &token, qint64 employeeId)
{
    m_tokens.insert(token, employeeId);
}

std::optional<qint64> DemoShiftState::employeeFor(const RecordedRequest &request) const
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return std::nullopt;
    // Skips the seven characters of "Bearer ".
    const auto found = m_tokens.constFind(header.mid(7));
    if (found == m_tokens.cend())
        return std::nullopt;
    return *found;
}

QJsonValue DemoShiftState::openShift(qint64 employeeId, const QJsonValue &fallback) const
{
    const auto found = m_opened.constFind(employeeId);
    return found == m_opened.cend() ? fallback : QJsonValue(*found);
}

void DemoShiftState::recordOpened(qint64 employeeId, const QJsonObject &shift)
{
    m_opened.insert(employeeId, shift);
}
