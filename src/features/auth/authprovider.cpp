/*
 * Keeps the ready flag, the employee and the open shift, and emits changed() after altering them
 * so that listeners read the state again. Completion callbacks are posted through a zero-delay
 * timer bound to the caller's context object: they run after the call has returned, and are
 * dropped if that object is destroyed first.
 */
#include "features/auth/authprovider.h"

#include <QTimer>

// A first cut that only becomes ready; the sign-in itself comes with the lock screen.
AuthProvider::AuthProvider(PosApi *api, PosSession *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{}

AuthProvider::~AuthProvider() = default;

bool AuthProvider::isPharmacyBound() const
{
    return m_pharmacyId.has_value() && !m_bindToken.isEmpty();
}

bool AuthProvider::isAdmin() const
{
    if (!m_employee)
        return false;
    const QJsonValue permissions = m_employee->value(QStringLiteral("permissions"));
    // Only the JSON boolean true grants; a 1 or the text "true" does not, and neither does a
    // missing key.
    return permissions.isObject()
           && permissions.toObject().value(QStringLiteral("is_admin")) == QJsonValue(true);
}

bool AuthProvider::permission(const QString &key) const
{
    if (m_employee) {
        const QJsonValue permissions = m_employee->value(QStringLiteral("permissions"));
        if (permissions.isObject() && permissions.toObject().value(key) == QJsonValue(true))
            return true;
    }
    return key == QLatin1String("is_admin") && isAdmin();
}

void AuthProvider::bootstrap()
{
    // Posted to the event loop, so a listener connected right after this call still hears
    // changed().
    QTimer::singleShot(0, this, [this] {
        m_ready = true;
        emit changed();
    });
}

void AuthProvider::loginWithPinRole(const QString &, const QString &, QObject *context, std::function<void(bool)> done)
{
    if (context && done)
        QTimer::singleShot(0, context, [done] { done(false); });
}

void AuthProvider::refreshDirectory() {}

void AuthProvider::logout(QObject *context, std::function<void()> done)
{
    // Employee and shift are both cleared before the signal, so no listener sees one without the
    // other.
    m_employee.reset();
    m_openShift.reset();
    emit changed();
    if (context && done)
        QTimer::singleShot(0, context, done);
}

void AuthProvider::setOpenShift(const std::optional<QJsonObject> &shift)
{
    m_openShift = shift;
    emit changed();
}

void AuthProvider::refreshOpenShift(QObject *context, std::function<void()> done)
{
    if (context && done)
        QTimer::singleShot(0, context, done);
}

void AuthProvider::applyPharmacyProfile(const QJsonObject &) {}
