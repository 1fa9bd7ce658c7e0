#include "state/authprovider.h"

#include "core/api/posapi.h"
#include "core/api/posapierror.h"
#include "core/api/poserrortext.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "core/utils/poscappedtexts.h"
#include "core/utils/postext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

const QString signInFailed = QStringLiteral("فشل تسجيل الدخول");

// An entry that must be a map when it is there at all.
struct MapEntry
{
    std::optional<QJsonObject> map;
    bool wrongShape = false;
};

MapEntry mapEntry(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        return {std::nullopt, true};
    return {value.toObject(), false};
}

// The employee record as it is kept: its texts are cut once here, since the shell's bars read
// it at every render.
MapEntry employeeEntry(const QJsonObject &object)
{
    MapEntry entry = mapEntry(object, QStringLiteral("employee"));
    if (entry.map)
        entry.map = posCappedTexts(*entry.map);
    return entry;
}

QString clientAddress()
{
    return TessalApiConfig::apiBaseFor() + QLatin1String("/pos");
}

// A failure that did not come from the network: an answer that cannot be applied, or a store
// that refused a write.
PosApiError localFailure(const QString &description)
{
    return PosApiError::typeError(0, description);
}

// Reads one stored value, hands it to `apply`, then goes on with `next`; a read that fails
// goes on without it.
template<typename T, typename Apply, typename Next>
void readThen(const PosStorageCall<std::optional<T>> &call,
              QObject *context,
              Apply apply,
              Next next)
{
    call.then(
        context,
        [apply, next](const std::optional<T> &value) {
            apply(value);
            next();
        },
        [next](const PosStorageError &) { next(); });
}

} // namespace

AuthProvider::AuthProvider(PosApi *api, PosSession *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    m_recheck.setInterval(recheckInterval);
    connect(&m_recheck, &QTimer::timeout, this, [this] {
        if (storedSignInWaiting() && !m_busy && !isSignedIn())
            checkStoredToken(m_waitingToken);
    });
}

QString AuthProvider::serverUnreachableText()
{
    return QStringLiteral("تعذر الوصول إلى الخادم — تُستعاد الجلسة المحفوظة عند عودة الاتصال");
}

QString AuthProvider::protectedStoreUnavailableText()
{
    return QStringLiteral("قبل الخادم الرمز، لكن المخزن المحمي لبيانات الدخول غير متاح على هذا "
                          "الجهاز، فلم يُحفظ تسجيل الدخول");
}

void AuthProvider::setRecheckInterval(std::chrono::milliseconds interval)
{
    m_recheck.setInterval(interval);
}

void AuthProvider::keepStoredToken(const QString &token, bool atStart)
{
    // Nobody is signed in meanwhile, and no request carries the token.
    m_api->setToken(QString());
    const bool first = m_waitingToken.isEmpty();
    m_waitingToken = token;
    if (!m_recheck.isActive())
        m_recheck.start();
    if (!atStart && !first) {
        emit changed();
        return;
    }
    if (isPharmacyBound())
        refreshDirectoryThen([this] { finishBootstrap(); });
    else
        finishBootstrap();
}

void AuthProvider::stopWaitingForServer()
{
    m_waitingToken.clear();
    m_recheck.stop();
}

void AuthProvider::dropIssuedToken(const QString &token)
{
    // The server's sign-out under that token; requests already under way keep their headers,
    // so the token is taken off again at once.
    const bool hadToken = m_api->hasToken();
    if (hadToken)
        return;
    m_api->setToken(token);
    m_api->logout().then(
        this, [] {}, [](const PosApiError &) {});
    m_api->setToken(QString());
}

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

// --- Start-up ---------------------------------------------------------------------------------

void AuthProvider::bootstrap()
{
    // Each read is awaited before the next; a store that cannot be read counts as empty.
    readThen(
        m_session->readPharmacyId(),
        this,
        [this](const auto &id) { m_pharmacyId = id; },
        [this] {
            readThen(
                m_session->readPharmacyName(),
                this,
                [this](const auto &name) { m_pharmacyName = name.value_or(QString()); },
                [this] {
                    readThen(
                        m_session->readBindToken(),
                        this,
                        [this](const auto &token) { m_bindToken = token.value_or(QString()); },
                        [this] { readStoredToken(); });
                });
        });
}

void AuthProvider::readStoredToken()
{
    const auto withoutToken = [this] {
        if (isPharmacyBound())
            refreshDirectoryThen([this] { finishBootstrap(); });
        else
            finishBootstrap();
    };
    m_session->readToken().then(
        this,
        [this, withoutToken](const std::optional<QString> &token) {
            if (token && !token->isEmpty())
                checkStoredToken(*token);
            else
                withoutToken();
        },
        [withoutToken](const PosStorageError &) { withoutToken(); });
}

void AuthProvider::checkStoredToken(const QString &token)
{
    m_api->setToken(token);
    m_api->me().then(
        this,
        PosAccept::asIs(),
        [this](const QJsonObject &answer) {
            // The answer's status is not consulted; its shape is.
            const MapEntry data = mapEntry(answer, QStringLiteral("data"));
            const QJsonObject fields = data.map.value_or(QJsonObject());
            const MapEntry employee = employeeEntry(fields);
            const MapEntry shift = mapEntry(fields, QStringLiteral("open_shift"));
            if (data.wrongShape || employee.wrongShape || shift.wrongShape) {
                stopWaitingForServer();
                forgetStoredSignIn();
                return;
            }
            stopWaitingForServer();
            m_employee = employee.map;
            m_openShift = shift.map;
            if (m_employee)
                applyPharmacyMap(m_employee->value(QStringLiteral("pharmacy")));

            if (!m_pharmacyName.isEmpty() && m_pharmacyId && !m_bindToken.isEmpty()) {
                m_session->savePharmacyBind(m_bindToken, *m_pharmacyId, m_pharmacyName)
                    .then(
                        this,
                        [this] { finishBootstrap(); },
                        [this](const PosStorageError &) { forgetStoredSignIn(); });
                return;
            }
            finishBootstrap();
        },
        [this, token](const PosApiError &error) {
            // Only the server saying no forgets the sign-in; no answer, a time-out or a
            // failing server keep it for when the server answers again.
            const int status = error.statusCode();
            if (error.isRefusal() || status == 401 || status == 403) {
                stopWaitingForServer();
                forgetStoredSignIn();
                return;
            }
            keepStoredToken(token, !m_ready);
        });
}

void AuthProvider::forgetStoredSignIn()
{
    const auto signedOut = [this] {
        m_api->setToken(QString());
        m_employee.reset();
        m_openShift.reset();
        if (isPharmacyBound())
            refreshDirectoryThen([this] { finishBootstrap(); });
        else
            finishBootstrap();
    };
    m_session->clearToken().then(
        this, signedOut, [signedOut](const PosStorageError &) { signedOut(); });
}

void AuthProvider::finishBootstrap()
{
    m_ready = true;
    emit changed();
}

// --- Sign-in ------------------------------------------------------------------------------------

void AuthProvider::loginWithPinRole(const QString &pin,
                                    const QString &role,
                                    QObject *context,
                                    std::function<void(bool)> done)
{
    const QPointer<QObject> guard(context);
    const Done finish = [guard, done = std::move(done)](bool signedIn) {
        if (guard && done)
            done(signedIn);
    };

    m_busy = true;
    m_errorMessage.clear();
    // A sign-in by PIN makes a new token: the one kept from before is not checked again.
    stopWaitingForServer();
    emit changed();

    m_api->loginByPin(pin.trimmed(), role)
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any, signInFailed),
            [this, finish](const QJsonObject &answer) { applyLoginResponse(answer, finish); },
            [this, finish](const PosApiError &error) { failLogin(extractError(error), finish); });
}

void AuthProvider::applyLoginResponse(const QJsonObject &answer, const Done &done)
{
    // Everything is checked before anything is stored, so an answer that cannot be applied
    // leaves the terminal exactly as it was.
    const QJsonValue dataValue = answer.value(QStringLiteral("data"));
    const QJsonObject data = dataValue.toObject();
    const MapEntry employee = employeeEntry(data);
    const MapEntry shift = mapEntry(data, QStringLiteral("open_shift"));
    const MapEntry bind = mapEntry(data, QStringLiteral("pharmacy_bind"));
    if (!dataValue.isObject() || employee.wrongShape || shift.wrongShape || bind.wrongShape) {
        failLogin(extractError(localFailure(QStringLiteral("unexpected sign-in answer"))), done);
        return;
    }

    // A success without a token, or without an employee who has a numeric id, signs nobody
    // in: the lock screen would stay while the window greeted no one. A token that cannot go
    // into a header, or is longer than any real one, is refused as well, and stored nowhere.
    const QString token = posText(data.value(QStringLiteral("token"))).value_or(QString());
    const bool identified
        = employee.map && posWholeNumber(employee.map->value(QStringLiteral("id"))).has_value();
    if (token.isEmpty() || !PosApi::isSafeToken(token) || !identified) {
        failLogin(signInFailed, done);
        return;
    }
    m_session->saveToken(token).then(
        this,
        [this, token, employee, shift, bind, done] {
            m_api->setToken(token);

            // The new state, committed only once the binding is stored as well.
            const std::optional<qint64> previousId = m_pharmacyId;
            const QString previousName = m_pharmacyName;
            const QString previousLogo = m_pharmacyLogo;
            const QString previousBindToken = m_bindToken;
            if (employee.map)
                applyPharmacyMap(employee.map->value(QStringLiteral("pharmacy")));
            bool storeBinding = false;
            if (bind.map) {
                const QJsonObject &b = *bind.map;
                if (const auto id = posWholeNumber(b.value(QStringLiteral("pharmacy_id"))))
                    m_pharmacyId = id;
                if (const auto name = posText(b.value(QStringLiteral("pharmacy_name"))))
                    m_pharmacyName = *name;
                if (const auto bindToken = posText(b.value(QStringLiteral("bind_token"))))
                    m_bindToken = *bindToken;
                storeBinding = m_pharmacyId.has_value() && !m_bindToken.isEmpty();
            }

            const auto commit = [this, employee, shift, done] {
                m_employee = employee.map;
                m_openShift = shift.map;
                m_busy = false;
                emit changed();
                done(true);
            };
            if (!storeBinding) {
                commit();
                return;
            }
            m_session->savePharmacyBind(m_bindToken, *m_pharmacyId, m_pharmacyName)
                .then(this, commit, [=, this](const PosStorageError &error) {
                    // Not signed in after all: the token goes again, the binding stays as it was.
                    m_pharmacyId = previousId;
                    m_pharmacyName = previousName;
                    m_pharmacyLogo = previousLogo;
                    m_bindToken = previousBindToken;
                    m_api->setToken(QString());
                    m_session->clearToken().then(
                        this, [] {}, [](const PosStorageError &) {});
                    qWarning("The store binding could not be kept: %s",
                             qPrintable(error.description()));
                    dropIssuedToken(token);
                    failLogin(protectedStoreUnavailableText(), done);
                });
        },
        [this, token, done](const PosStorageError &error) {
            // Kept nowhere, the token would sign in for good a terminal that forgets it.
            qWarning("The sign-in token could not be kept: %s", qPrintable(error.description()));
            dropIssuedToken(token);
            failLogin(protectedStoreUnavailableText(), done);
        });
}

void AuthProvider::failLogin(const QString &message, const Done &done)
{
    m_errorMessage = message;
    m_busy = false;
    emit changed();
    done(false);
}

QString AuthProvider::extractError(const PosApiError &error)
{
    // A refused sign-in: the server's words, else "فشل تسجيل الدخول".
    if (error.isRefusal())
        return PosErrorText::of(error);
    const QString address = QLatin1Char('\n') + clientAddress();
    if (error.isRequestError()) {
        // The server's own words first: a validation entry, then its message.
        if (const std::optional<QString> field = PosErrorText::fieldError(error))
            return *field;
        if (const std::optional<QString> message = PosErrorText::serverMessage(error.body()))
            return *message;
        if (PosErrorText::isUnreachable(error))
            return QStringLiteral("تعذر الاتصال بالخادم") + address;
        if (PosErrorText::isUnreadableAnswer(error))
            return QStringLiteral("تعذر قراءة رد الخادم") + address;
        if (error.kind() == PosErrorKind::errorStatus)
            return QStringLiteral("رفض الخادم الطلب (") + QString::number(error.statusCode())
                   + QLatin1Char(')') + address;
        return QStringLiteral("تعذر إتمام الطلب") + address;
    }
    if (error.description().contains(QStringLiteral("بيانات الدخول")))
        return QStringLiteral("بيانات الدخول غير صحيحة");
    if (error.description().contains(QLatin1String("PIN")))
        return QStringLiteral("رمز PIN غير صحيح");
    // The server answered, but with nothing readable: saying it could not be reached would
    // send the cashier to check a cable that works.
    if (PosErrorText::isUnreadableAnswer(error))
        return QStringLiteral("تعذر قراءة رد الخادم") + address;
    return QStringLiteral("تعذر الاتصال بالخادم") + address;
}

// --- Directory, sign-out, shift and store profile ----------------------------------------------

void AuthProvider::refreshDirectoryThen(std::function<void()> next)
{
    if (!isPharmacyBound()) {
        if (next)
            next();
        return;
    }
    const auto notified = [this, next] {
        emit changed();
        if (next)
            next();
    };
    m_api->authDirectory(m_bindToken, *m_pharmacyId)
        .then(
            this,
            PosAccept::asIs(),
            [this, notified](const QJsonObject &answer) {
                const QJsonObject store = answer.value(QStringLiteral("data"))
                                              .toObject()
                                              .value(QStringLiteral("pharmacy"))
                                              .toObject();
                if (const auto name = posText(store.value(QStringLiteral("name"))))
                    m_pharmacyName = *name;
                notified();
            },
            [notified](const PosApiError &) { notified(); });
}

void AuthProvider::logout(QObject *context, std::function<void()> done)
{
    const QPointer<QObject> guard(context);
    const auto finish = [this, guard, done = std::move(done)] {
        emit changed();
        if (guard && done)
            done();
    };
    const auto signOutHere = [this, finish] {
        m_session->clearToken().then(
            this,
            [this, finish] {
                m_api->setToken(QString());
                m_employee.reset();
                m_openShift.reset();
                refreshDirectoryThen(finish);
            },
            [this, finish](const PosStorageError &) {
                m_api->setToken(QString());
                m_employee.reset();
                m_openShift.reset();
                refreshDirectoryThen(finish);
            });
    };
    // The server's answer does not matter: the terminal signs out either way.
    m_api->logout().then(this, signOutHere, [signOutHere](const PosApiError &) { signOutHere(); });
}

void AuthProvider::setOpenShift(const std::optional<QJsonObject> &shift)
{
    m_openShift = shift;
    emit changed();
}

void AuthProvider::refreshOpenShift(QObject *context, std::function<void()> done)
{
    const QPointer<QObject> guard(context);
    const auto finish = [guard, done] {
        if (guard && done)
            done();
    };
    m_api->currentShift().then(
        this,
        PosAccept::asIs(),
        [this, finish](const QJsonObject &answer) {
            const QJsonValue data = answer.value(QStringLiteral("data"));
            m_openShift
                = data.isObject() ? std::optional<QJsonObject>(data.toObject()) : std::nullopt;
            emit changed();
            finish();
        },
        [finish](const PosApiError &) { finish(); });
}

void AuthProvider::applyPharmacyProfile(const QJsonObject &store)
{
    const std::optional<qint64> idBefore = m_pharmacyId;
    const QString nameBefore = m_pharmacyName;
    applyPharmacyMap(store);
    if (m_employee) {
        QJsonObject pharmacy = m_employee->value(QStringLiteral("pharmacy")).toObject();
        for (auto it = store.constBegin(); it != store.constEnd(); ++it)
            pharmacy.insert(it.key(), it.value());
        m_employee->insert(QStringLiteral("pharmacy"), pharmacy);
    }
    emit changed();
    // Every catalogue page brings the store's record: the binding is written (and waited for
    // on the disk) only when what it holds has changed.
    if (m_pharmacyId == idBefore && m_pharmacyName == nameBefore)
        return;
    if (m_pharmacyId && !m_bindToken.isEmpty() && !m_pharmacyName.isEmpty())
        m_session->savePharmacyBind(m_bindToken, *m_pharmacyId, m_pharmacyName)
            .then(
                this, [] {}, [](const PosStorageError &) {});
}

void AuthProvider::applyPharmacyMap(const QJsonValue &store)
{
    if (!store.isObject())
        return;
    const QJsonObject record = store.toObject();
    if (const auto name = posText(record.value(QStringLiteral("name"))); name && !name->isEmpty())
        m_pharmacyName = *name;
    m_pharmacyLogo = posText(record.value(QStringLiteral("logo"))).value_or(QString());
    if (const auto id = posWholeNumber(record.value(QStringLiteral("id"))))
        m_pharmacyId = id;
}
