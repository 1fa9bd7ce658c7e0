#include "state/systemstatusprovider.h"

#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/services/offlinesyncservice.h"
#include "core/utils/poscappedtexts.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>
#include <QStringList>

SystemStatusProvider::SystemStatusProvider(PosApi *api,
                                           OfflineSyncService *offline,
                                           QObject *parent)
    : SystemStatusProvider(api, offline, defaultInterval, parent)
{}

SystemStatusProvider::SystemStatusProvider(PosApi *api,
                                           OfflineSyncService *offline,
                                           std::chrono::milliseconds interval,
                                           QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_offline(offline)
{
    // Ticks whether or not the previous poll has ended.
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
    m_timer.start();
    refresh();
}

QString SystemStatusProvider::offlineBannerText()
{
    // The Latin marker "OFFLINE" is what makes the banner show as a warning.
    return QStringLiteral("وضع عدم الاتصال (OFFLINE MODE)");
}

QString SystemStatusProvider::syncedBannerText()
{
    return QStringLiteral("تمت المزامنة بنجاح");
}

QString SystemStatusProvider::storageNotice() const
{
    QStringList notes;
    if (m_offline->storageFailing())
        notes.append(QStringLiteral("تعذر حفظ المبيعات المؤجلة على القرص، فلا تغلق البرنامج"));
    if (m_offline->loadedDamagedFile())
        notes.append(QStringLiteral("وُجد ملف المبيعات المؤجلة تالفاً فحُفظ جانباً"));
    if (m_offline->waitingForSignIn())
        notes.append(QStringLiteral("طلب الخادم تسجيل الدخول من جديد، والمبيعات المؤجلة تنتظر"));
    if (const int refused = m_offline->refusedCount(); refused > 0)
        notes.append(QStringLiteral("رفض الخادم ") + QChar(0x2066) + QString::number(refused)
                     + QChar(0x2069) + QStringLiteral(" من المبيعات المؤجلة، وحُفظت للمراجعة"));
    return notes.join(QStringLiteral(" • "));
}

bool SystemStatusProvider::serverConnected() const
{
    return m_offline->state() != SyncState::offline;
}

void SystemStatusProvider::refresh(std::function<void()> onFinished)
{
    notify();
    auto finish = [this, onFinished = std::move(onFinished)] {
        notify();
        if (onFinished)
            onFinished();
    };
    auto failed = [this, finish](const PosApiError &) { pollFailed(finish); };

    // The heartbeat's answer is not used: it only has to come.
    m_api->heartbeat().then(
        this,
        PosAccept::asIs(),
        [this, finish, failed](const QJsonObject &) {
            m_api->systemStatus().then(
                this,
                PosAccept::asIs(),
                [this, finish](const QJsonObject &answer) {
                    const QJsonValue data = answer.value(QLatin1String("data"));
                    if (data.isUndefined() || data.isNull())
                        statusReceived({}, finish);
                    else if (data.isObject())
                        statusReceived(data.toObject(), finish);
                    else
                        pollFailed(finish);
                },
                failed);
        },
        failed);
}

void SystemStatusProvider::statusReceived(const QJsonObject &data,
                                          const std::function<void()> &finish)
{
    // The status bar reads these at every render: a text of megabytes is cut once, here.
    m_data = posCappedTexts(data);
    switch (m_offline->state()) {
    case SyncState::offline:
    // Sales a replay could not send are tried again while the server answers, rather than
    // waiting for the next failure to come round.
    case SyncState::syncFailed:
        replay(finish);
        return;
    case SyncState::onlineSynced:
    case SyncState::syncing:
        // A replay still running sets its own end state when it ends.
        m_offline->markOnline();
        if (m_banner == offlineBannerText())
            m_banner = syncedBannerText();
        break;
    }
    finish();
}

namespace {

bool hasErrors(const QJsonValue &errors)
{
    return (errors.isObject() && !errors.toObject().isEmpty())
           || (errors.isArray() && !errors.toArray().isEmpty());
}

// Only an answer that refuses this sale's content sets it aside: "status" false in an answer
// to the post itself, or a validation answer (422) listing what is wrong. A gateway's 404
// while the back-office restarts, a busy or failing server and a lost sign-in refuse nothing
// about the sale: it stays queued, in its place.
OfflineSyncService::SendOutcome replayOutcome(const PosApiError &error)
{
    using Outcome = OfflineSyncService::SendOutcome;
    // An accepted answer that is not a JSON object: the server took the sale.
    if (error.isTypeError())
        return Outcome::sent;
    if (error.isRefusal())
        return Outcome::refused;
    if (error.kind() != PosErrorKind::errorStatus)
        return Outcome::failed;
    const int status = error.statusCode();
    if (status == 401 || status == 403 || status == 419)
        return Outcome::signInNeeded;
    const QJsonObject body = error.bodyObject();
    if (status == 422 && hasErrors(body.value(QLatin1String("errors"))))
        return Outcome::refused;
    return Outcome::failed;
}

} // namespace

void SystemStatusProvider::replay(const std::function<void()> &finish)
{
    // Sends with the queue as context: a replay under way finishes even if the poll is gone.
    PosApi *api = m_api;
    OfflineSyncService *queue = m_offline;
    auto sendSale = [api, queue](const OfflineQueueItem &item, OfflineSyncService::SendDone done) {
        // Any answer the HTTP layer accepted means the server took the sale; its body is not
        // looked at. An accepted answer that is not a JSON object counts as taken as well:
        // posting it again could record the sale twice.
        using Outcome = OfflineSyncService::SendOutcome;
        api->createSale(item.payload, item.idempotencyKey)
            .then(
                queue,
                // "status" false: the server did not keep the sale, and will not as it is.
                PosAccept::unlessRefused(),
                [done](const QJsonObject &) { done(Outcome::sent); },
                [done](const PosApiError &error) {
                    // A refusal in the body came under a success status.
                    const int status = error.isRefusal() ? 200 : error.statusCode();
                    done(replayOutcome(error), status, PosErrorText::of(error));
                });
    };
    QPointer<SystemStatusProvider> self(this);
    m_offline->synchronize(sendSale, [self, finish] {
        if (!self)
            return;
        // A replay stopped at a failure leaves the banner as it was.
        if (self->m_offline->state() == SyncState::onlineSynced)
            self->m_banner = syncedBannerText();
        finish();
    });
}

void SystemStatusProvider::pollFailed(const std::function<void()> &finish)
{
    m_offline->markOffline();
    m_banner = offlineBannerText();
    // Everything known before is kept; the connection keys say the server is out of reach.
    QJsonObject substitute = m_data.value_or(QJsonObject());
    const QJsonValue database = substitute.value(QLatin1String("database_status"));
    substitute.insert(QStringLiteral("server_connection"), QStringLiteral("offline"));
    substitute.insert(QStringLiteral("synchronization_status"), QStringLiteral("pending"));
    substitute.insert(QStringLiteral("offline_mode"), true);
    substitute.insert(QStringLiteral("database_status"),
                      database.isUndefined() || database.isNull()
                          ? QJsonValue(QStringLiteral("unknown"))
                          : database);
    m_data = substitute;
    finish();
}

void SystemStatusProvider::clearBanner()
{
    m_banner.clear();
    notify();
}

void SystemStatusProvider::dispose()
{
    m_timer.stop();
    m_disposed = true;
}

void SystemStatusProvider::notify()
{
    if (!m_disposed)
        emit changed();
}
