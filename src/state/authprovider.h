#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

#include <functional>
#include <optional>

class PosApi;
class PosApiError;
class PosSession;

// Who is signed in at this terminal, and to which store the terminal is bound.
// Every change notifies `changed()` at once, in the same step.
class AuthProvider : public QObject
{
    Q_OBJECT

public:
    AuthProvider(PosApi *api, PosSession *session, QObject *parent = nullptr);
    ~AuthProvider() override;

    PosApi *api() const { return m_api; }
    PosSession *session() const { return m_session; }

    bool busy() const { return m_busy; }
    // The text of the last failed sign-in; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }
    bool isSignedIn() const { return m_employee.has_value(); }
    // The signed-in employee record; empty while signed out.
    QJsonObject employee() const { return m_employee.value_or(QJsonObject()); }
    bool hasOpenShift() const { return m_openShift.has_value(); }
    QJsonObject openShift() const { return m_openShift.value_or(QJsonObject()); }
    // bootstrap() has finished; never returns to false.
    bool ready() const { return m_ready; }
    // The stored sign-in could not be checked at start (no answer, a time-out, a server
    // error): it is kept, checked again every `recheckInterval` until the server answers, and
    // the lock screen says the server cannot be reached meanwhile. Only a refusal forgets it.
    bool storedSignInWaiting() const { return !m_waitingToken.isEmpty(); }
    static QString serverUnreachableText();
    static constexpr std::chrono::milliseconds recheckInterval{20'000};
    void setRecheckInterval(std::chrono::milliseconds interval);
    // The sign-in failed because the token could not be kept on this terminal.
    static QString protectedStoreUnavailableText();
    std::optional<qint64> pharmacyId() const { return m_pharmacyId; }
    QString pharmacyName() const { return m_pharmacyName; }
    QString pharmacyLogo() const { return m_pharmacyLogo; }
    QString bindToken() const { return m_bindToken; }

    bool isPharmacyBound() const;
    bool isAdmin() const;
    // Only the boolean true grants; the administrator right is not included for other keys.
    bool permission(const QString &key) const;

    // Restores the stored binding and sign-in; catches its own failures.
    void bootstrap();
    // `done` (bound to `context`) receives true when signed in.
    void loginWithPinRole(const QString &pin,
                          const QString &role,
                          QObject *context = nullptr,
                          std::function<void(bool)> done = {});
    void logout(QObject *context = nullptr, std::function<void()> done = {});
    void setOpenShift(const std::optional<QJsonObject> &shift);
    void refreshOpenShift(QObject *context = nullptr, std::function<void()> done = {});
    void applyPharmacyProfile(const QJsonObject &store);

    // The one line shown for a failed sign-in request: the server's own words when it sent
    // some, else a sentence by the kind of failure quoting the client's address.
    static QString extractError(const PosApiError &error);

signals:
    void changed();

private:
    using Done = std::function<void(bool)>;

    void readStoredToken();
    void checkStoredToken(const QString &token);
    void keepStoredToken(const QString &token, bool atStart);
    void stopWaitingForServer();
    // Signs out a token the server issued but this terminal could not keep.
    void dropIssuedToken(const QString &token);
    void forgetStoredSignIn();
    void finishBootstrap();
    void refreshDirectoryThen(std::function<void()> next);
    void applyLoginResponse(const QJsonObject &answer, const Done &done);
    void failLogin(const QString &message, const Done &done);
    // The store record rule: a non-empty name, the logo (cleared when absent) and the id.
    void applyPharmacyMap(const QJsonValue &store);

    PosApi *m_api;
    PosSession *m_session;
    bool m_busy = false;
    QString m_errorMessage;
    std::optional<QJsonObject> m_employee;
    std::optional<QJsonObject> m_openShift;
    bool m_ready = false;
    QString m_waitingToken;
    QTimer m_recheck;
    std::optional<qint64> m_pharmacyId;
    QString m_pharmacyName;
    QString m_pharmacyLogo;
    QString m_bindToken;
};
