/*
 * Loads report figures for one scope of store, branch and period and holds them for the views.
 * bind() queues activate(), which runs refreshAll(): overview and alerts are requested together,
 * and the current section follows when both have ended. loadReport() carries the overview and
 * section requests, while the alerts and the AI summary have their own paths; all four compare the
 * scope key they started with to scopeKey() before storing an answer. Setters write the members
 * first and load afterwards, because requestQuery() and loadSection() read them. Views hear of
 * changes through safeNotify(), which folds several calls into one queued signal.
 */
#include "state/smartreportsprovider.h"

#include "core/api/posanswer.h"
#include "core/api/posapierror.h"
#include "core/api/poserrortext.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace {

QString failedOverviewText()
{
    return QStringLiteral("تعذر تحميل الملخص");
}

QString failedSectionText()
{
    return QStringLiteral("تعذر تحميل التقرير");
}

// The last resort of friendlyError(), reached when the status, the kind of error and the server's
// message give no better line.
QString unreachableText()
{
    return QStringLiteral("تعذر الاتصال بالخادم");
}

// The `data` of an answer as the state keeps it: a missing or null one is an empty map; any
// other kind is a failure.
std::optional<QJsonObject> dataMap(const PosAnswer &answer)
{
    const QJsonValue data = answer.data();
    if (data.isUndefined() || data.isNull())
        return QJsonObject();
    // A list is another kind even when empty, so "data": [] is a failure while "data": null counts
    // as loaded with nothing in it.
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

} // namespace

SmartReportsProvider::SmartReportsProvider(PosApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{}

SmartReportsProvider::~SmartReportsProvider() = default;

// Gives a pointer to member rather than a reference, so one table serves both the const read in
// sectionData() and the write in storeSection().
std::optional<QJsonObject> SmartReportsProvider::*SmartReportsProvider::slotOf(Section section)
{
    switch (section) {
    case Section::dashboard:
        return nullptr;
    case Section::sales:
        return &SmartReportsProvider::m_sales;
    case Section::profit:
        return &SmartReportsProvider::m_profit;
    case Section::inventory:
        return &SmartReportsProvider::m_inventory;
    case Section::customers:
        return &SmartReportsProvider::m_customers;
    case Section::purchases:
        return &SmartReportsProvider::m_purchases;
    case Section::branches:
        return &SmartReportsProvider::m_branchesReport;
    }
    return nullptr;
}

// None means either "not loaded" or "has no slot", which is why loadSection() tests for the
// dashboard separately.
std::optional<QJsonObject> SmartReportsProvider::sectionData(Section section) const
{
    const auto slot = slotOf(section);
    return slot ? this->*slot : std::nullopt;
}

QString SmartReportsProvider::scopeKey() const
{
    const std::optional<qint64> store = m_auth ? m_auth->pharmacyId() : std::nullopt;
    const QJsonObject params = m_branches ? m_branches->readQueryParams() : QJsonObject();
    QString branch = QStringLiteral("none");
    // This flag wins over a branch id. It has to be the JSON number 1: toInt() gives 0 for a
    // boolean or a string.
    if (params.value(QStringLiteral("all_branches")).toInt() == 1)
        branch = QStringLiteral("all");
    else if (const std::optional<QString> id
             = posText(params.value(QStringLiteral("pos_pharmacy_branch_id"))))
        branch = *id;
    // Dates enter the key for the custom period alone, and a missing one is left blank: a start of
    // 2024-01-01 without an end gives "custom:2024-01-01:".
    const QString period = m_period == custom
                               ? QStringLiteral("custom:") + m_customStart.value_or(QString())
                                     + QLatin1Char(':') + m_customEnd.value_or(QString())
                               : m_period;
    return QString::number(store.value_or(0)) + QLatin1Char('|') + branch + QLatin1Char('|')
           + period;
}

// Reads the same branch parameters and period as scopeKey(). An argument added here that changes
// the figures must also enter the key, or answers to different questions would pass for the same
// scope.
PosSmartReportQuery SmartReportsProvider::requestQuery() const
{
    const QJsonObject params = m_branches ? m_branches->readQueryParams() : QJsonObject();
    PosSmartReportQuery query;
    query.period = m_period;
    query.startDate = m_customStart;
    query.endDate = m_customEnd;
    query.branchId = PosRow::id(params.value(QStringLiteral("pos_pharmacy_branch_id")));
    query.allBranches = params.value(QStringLiteral("all_branches")).toInt() == 1;
    return query;
}

void SmartReportsProvider::bind(AuthProvider *auth, BranchProvider *branches)
{
    // The pointers are replaced at once while the steps below wait in the queue, so scopeKey() can
    // already describe the new scope before refreshAll() has run.
    m_auth = auth;
    m_branches = branches;
    if (!auth || !auth->isSignedIn()) {
        schedule([this] { clear(); });
        return;
    }
    // Two binds in one pass of the event loop both queue activate(). The second run finds the
    // state active and refreshes without force, and loadOverview() then turns it away if its
    // request for that key is still running.
    if (!m_active)
        schedule([this] { activate(); });
    // The first bind after a sign-in finds the state inactive and leaves the revision alone:
    // the next bind records it and refreshes once more, with the branch then known.
    if (branches && branches->revision() != m_lastBranchRevision && m_active) {
        // Recorded before the refresh is queued, so a further bind with the same revision does not
        // queue another one.
        m_lastBranchRevision = branches->revision();
        schedule([this] { refreshAll(true); });
    }
}

void SmartReportsProvider::activate()
{
    // Tested again because this step runs from the queue, and the sign-in may have ended since
    // bind() asked for it.
    if (!m_auth || !m_auth->isSignedIn())
        return;
    const bool wasActive = m_active;
    m_active = true;
    safeNotify();
    // The first activation forces a reload; a later one can reuse what is held for the scope.
    refreshAll(!wasActive);
}

void SmartReportsProvider::refreshAll(bool force)
{
    if (!m_active)
        return;
    const QString key = scopeKey();
    // With the scope unchanged and an overview held, just the current section is requested, and
    // only if its slot is empty.
    if (!force && key == m_lastScopeKey && m_overview) {
        loadSection(false);
        return;
    }
    // The slots carry no key of their own: loadSection() takes a filled slot as belonging to
    // m_lastScopeKey. They must therefore be emptied before the new key is recorded. After clear()
    // there is no last key, which differs from every key, so that case comes here too.
    if (key != m_lastScopeKey) {
        m_sales.reset();
        m_profit.reset();
        m_inventory.reset();
        m_customers.reset();
        m_purchases.reset();
        m_branchesReport.reset();
        ++m_dataSerial;
    }
    m_lastScopeKey = key;
    resetAiSummary();
    // The overview and the alerts go together; the section follows once both are in.
    auto pending = std::make_shared<int>(2);
    // The count is shared because the lambda is copied into both loads, and a plain captured int
    // would be counted down separately in each. A load that does not start still calls this at
    // once, so the count goes 2, 1, 0 either way.
    const auto oneDone = [this, pending] {
        if (--*pending == 0)
            loadSection(true);
    };
    loadOverview(oneDone);
    loadAlerts(oneDone);
}

void SmartReportsProvider::loadOverview(std::function<void()> done)
{
    const QString key = scopeKey();
    // When the same scope is already loading, `done` runs at once. It then means that this call
    // has nothing to wait for, not that the overview has arrived.
    if (!m_active || m_overviewLoad.busyFor(key)) {
        if (done)
            done();
        return;
    }
    loadReport(
        m_overviewLoad,
        Flight{.key = key},
        m_api->smartReportOverview(requestQuery()),
        failedOverviewText(),
        [this](const std::optional<QJsonObject> &data) {
            // A failure stores none here, so the next refresh without force finds no overview and
            // sends the request again.
            m_overview = data;
            ++m_dataSerial;
        },
        done);
}

void SmartReportsProvider::loadAlerts(std::function<void()> done)
{
    if (!m_active) {
        if (done)
            done();
        return;
    }
    const QString key = scopeKey();
    // No guard and no error text: a failed alerts load only leaves the overview's preview.
    const auto finish = [this, key, done](const std::optional<QJsonObject> &data) {
        if (key == scopeKey()) {
            m_alerts = data;
            ++m_dataSerial;
            safeNotify();
        }
        // Runs for an answer of an older scope too, so the count in refreshAll() still comes down.
        if (done)
            done();
    };
    // Only the latest load's answer lands: an earlier one that comes after it would show
    // alerts the latest found none of (or had failed to read).
    m_alertsLoad.start(m_api->smartReportAlerts(requestQuery()))
        .then(
            PosAccept::asIs(),
            [finish](const QJsonObject &object) { finish(dataMap(PosAnswer(object))); },
            [finish](const PosApiError &) { finish(std::nullopt); });
}

PosCall<QJsonObject> SmartReportsProvider::requestSection(Section section,
                                                          const PosSmartReportQuery &query)
{
    switch (section) {
    case Section::sales:
        return m_api->smartReportSales(query);
    case Section::profit:
        return m_api->smartReportProfit(query);
    case Section::inventory:
        return m_api->smartReportInventory(query);
    case Section::customers:
        return m_api->smartReportCustomers(query);
    case Section::purchases:
        return m_api->smartReportPurchases(query);
    // The dashboard has no request of its own; loadSection() returns before it would get here. The
    // branches report is sent by the return below the switch.
    case Section::branches:
    case Section::dashboard:
        break;
    }
    return m_api->smartReportBranches(query);
}

// Makes no scope check itself: loadReport() calls the store step only while the scope is still the
// one asked for.
void SmartReportsProvider::storeSection(Section section, const QJsonObject &data)
{
    const auto slot = slotOf(section);
    if (!slot)
        return;
    this->*slot = data;
    ++m_dataSerial;
}

void SmartReportsProvider::loadSection(bool force, std::function<void()> done)
{
    const Section section = m_section;
    const QString key = scopeKey();
    const bool cached = sectionData(section) && m_lastScopeKey == key;
    // The busy test looks at the scope, not at the section, and `force` does not override it. If
    // profit is chosen while sales is loading, nothing is sent now; followCurrentSection()
    // requests profit when the sales answer is in.
    if (!m_active || section == Section::dashboard || m_sectionLoad.busyFor(key)
        || (!force && cached)) {
        if (done)
            done();
        return;
    }
    loadReport(
        m_sectionLoad,
        Flight{.key = key, .section = section},
        requestSection(section, requestQuery()),
        failedSectionText(),
        // Kept under the section it was asked for, even when another one is shown now; a
        // failure leaves that section's last good answer in place.
        [this, section](const std::optional<QJsonObject> &data) {
            if (data)
                storeSection(section, *data);
        },
        [this, section, done] {
            // Comes before `done`, so a follow-up load may already be under way when the caller
            // hears that this one ended.
            followCurrentSection(section);
            if (done)
                done();
        });
}

void SmartReportsProvider::loadReport(Track &track,
                                      const Flight &flight,
                                      const PosCall<QJsonObject> &call,
                                      const QString &failedText,
                                      std::function<void(const std::optional<QJsonObject> &)> store,
                                      std::function<void()> after)
{
    // Flight and flag are set before the call starts, so that busyFor() turns away a second load
    // for the same key.
    track.flight = flight;
    track.loading = true;
    track.error.reset();
    safeNotify();

    // A newer load of the track drops this one: its answer has nothing left to tell.
    const auto finish = [this, &track, flight, store, after](const std::optional<QJsonObject> &data,
                                                             const std::optional<QString> &error) {
        // The track is freed before `after` runs, because `after` may start the next load on this
        // same track: busyFor() would refuse it, or a later reset would wipe out its flight.
        track.flight.reset();
        track.loading = false;
        // If the request left under "12|3|today" and the branch is now 4, the loading flag still
        // goes down, but neither the data nor the error text is kept.
        if (flight.key == scopeKey()) {
            store(data);
            track.error = error;
        }
        safeNotify();
        if (after)
            after();
    };
    track.call.start(call).then(
        PosAccept::only(PosAnswer::Data::any, failedText),
        [finish](const PosAnswer &answer) {
            const std::optional<QJsonObject> data = dataMap(answer);
            if (!data)
                return finish(std::nullopt, PosErrorText::unreadableAnswerText());
            finish(data, std::nullopt);
        },
        [finish](const PosApiError &error) { finish(std::nullopt, friendlyError(error)); });
}

void SmartReportsProvider::followCurrentSection(Section answered)
{
    // A section chosen while another one was loading is loaded now rather than waiting for the
    // next refresh; so is the current scope after a stale answer was dropped.
    if (!m_active || m_section == Section::dashboard)
        return;
    const bool cached = sectionData(m_section) && m_lastScopeKey == scopeKey();
    // Another section is loaded if it is not cached. The answered section itself is asked for
    // again only when it left neither data nor an error, as after a dropped stale answer; retrying
    // on an error would repeat a failing request without end.
    if (m_section != answered ? !cached : !cached && !m_sectionLoad.error)
        loadSection(false);
}

void SmartReportsProvider::setSection(Section section)
{
    if (section == m_section)
        return;
    // Must be set before loadSection(), which reads the section from the member. Choosing the
    // dashboard sends nothing, as that load declines it.
    m_section = section;
    safeNotify();
    loadSection(false);
}

void SmartReportsProvider::setPeriod(const QString &period,
                                     const std::optional<QString> &start,
                                     const std::optional<QString> &end)
{
    // Stored even while inactive: refreshAll() then returns at once and the next activate() uses
    // these values. Choosing the same period again is not filtered out, so it reloads the figures.
    m_period = period;
    m_customStart = start;
    m_customEnd = end;
    safeNotify();
    refreshAll(true);
}

void SmartReportsProvider::resetAiSummary()
{
    m_aiSummary.reset();
    m_aiLoad.error.reset();
    // The flight is left as it is. With the flag down busyFor() no longer holds and a new summary
    // can be requested, while an answer still on its way is kept if its scope is current.
    m_aiLoad.loading = false;
    safeNotify();
}

QJsonObject SmartReportsProvider::withLocalSummary(const QJsonObject &answer)
{
    // An empty narrative string counts as present, and "ai_enabled" has to be the JSON value true;
    // the number 1 leaves the answer unchanged.
    const QJsonValue narrative = answer.value(QStringLiteral("narrative"));
    if (!(narrative.isUndefined() || narrative.isNull())
        || answer.value(QStringLiteral("ai_enabled")) != QJsonValue(true))
        return answer;

    // Missing parts become empty objects and arrays, so an answer without a payload still gets a
    // summary and an alert count of 0.
    const QJsonObject payload = answer.value(QStringLiteral("payload")).toObject();
    const QJsonObject sales = payload.value(QStringLiteral("sales")).toObject();
    const QJsonObject profit = payload.value(QStringLiteral("profit")).toObject();
    const QJsonArray alerts = payload.value(QStringLiteral("alerts")).toArray();

    QJsonObject local = answer;
    local.insert(QStringLiteral("summary"),
                 posText(answer.value(QStringLiteral("message")))
                     .value_or(QStringLiteral("البيانات جاهزة للتحليل.")));
    QJsonArray insights;
    // The changes are quoted as the server wrote them: no sign added, no rounding.
    if (const std::optional<QString> change
        = posText(sales.value(QStringLiteral("change_percentage"))))
        insights.append(QString(QStringLiteral("تغير المبيعات: ") + *change + QLatin1Char('%')));
    if (const std::optional<QString> change
        = posText(profit.value(QStringLiteral("change_percentage"))))
        insights.append(QString(QStringLiteral("تغير الأرباح: ") + *change + QLatin1Char('%')));
    insights.append(QString(QStringLiteral("عدد التنبيهات: ") + QString::number(alerts.size())));
    local.insert(QStringLiteral("insights"), insights);
    QJsonArray recommendations;
    // Looks at the first three alerts and does not replace blank ones: of five alerts with the
    // second blank, two recommendations result, while the insight above still counts 5.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, alerts.size()); ++i) {
        const QJsonValue alert = alerts.at(i);
        const QString text = alert.isObject()
                                 ? PosRow::text(alert.toObject().value(QStringLiteral("message")))
                                 : PosRow::text(alert);
        if (!text.isEmpty())
            recommendations.append(text);
    }
    local.insert(QStringLiteral("recommendations"), recommendations);
    return local;
}

void SmartReportsProvider::loadAiSummary()
{
    const QString key = scopeKey();
    if (!m_active || m_aiLoad.busyFor(key))
        return;
    // Serials start at 1 and tell apart two requests for the same scope, which the key alone
    // cannot do.
    const Flight flight{++m_flightSerial, key};
    m_aiLoad.flight = flight;
    m_aiLoad.loading = true;
    m_aiLoad.error.reset();
    safeNotify();

    const auto finish = [this, flight](const std::optional<QJsonObject> &summary,
                                       const std::optional<QString> &error) {
        // If summary 2 is requested after a reset while 1 is still on its way, the answer to 1 is
        // shown but loading goes on until 2 arrives. Once 2 has ended there is no flight left, so
        // a late 1 does not touch the flag.
        const bool latest = m_aiLoad.flight && m_aiLoad.flight->serial == flight.serial;
        if (latest) {
            m_aiLoad.flight.reset();
            m_aiLoad.loading = false;
        }
        // A summary of another scope is not this page's summary.
        if (flight.key == scopeKey()) {
            m_aiSummary = summary;
            m_aiLoad.error = error;
        }
        safeNotify();
    };
    m_api->smartReportAiSummary(requestQuery())
        .then(
            this,
            PosAccept::asIs(),
            [finish](const QJsonObject &object) {
                const std::optional<QJsonObject> data = dataMap(PosAnswer(object));
                if (!data)
                    return finish(std::nullopt, PosErrorText::unreadableAnswerText());
                finish(withLocalSummary(*data), std::nullopt);
            },
            [finish](const PosApiError &error) { finish(std::nullopt, friendlyError(error)); });
}

void SmartReportsProvider::exportPdfHtml(QObject *context,
                                         std::function<void(const SmartExportResult &)> done)
{
    m_exporting = true;
    safeNotify();
    // The narrative comes first, then the summary, which withLocalSummary() may have filled in.
    // With neither, the export is requested with an empty text.
    QString aiText;
    if (m_aiSummary) {
        aiText = PosRow::text(m_aiSummary->value(QStringLiteral("narrative")));
        if (aiText.isEmpty())
            aiText = PosRow::text(m_aiSummary->value(QStringLiteral("summary")));
    }
    // The request itself is tied to this object, so the exporting flag goes down even when the
    // page has closed; the guarded pointer then just skips `done`. A null context skips it as
    // well.
    const QPointer<QObject> receiver(context);
    const auto finish = [this, receiver, done](const SmartExportResult &result) {
        m_exporting = false;
        safeNotify();
        if (receiver && done)
            done(result);
    };
    m_api->smartReportExportPdfHtml(aiText, requestQuery())
        .then(
            this,
            [finish](const QString &html) {
                // An answer of nothing but white space is reported as a failure, so a successful
                // result has visible content.
                if (html.trimmed().isEmpty())
                    return finish({false, QString(), emptyExportText});
                finish({true, html, QString()});
            },
            [finish](const PosApiError &error) {
                finish({false, QString(), friendlyError(error)});
            });
}

bool SmartReportsProvider::canCompareBranches() const
{
    return m_auth && m_auth->isAdmin() && m_branches && m_branches->multiBranchEnabled();
}

QString SmartReportsProvider::friendlyError(const PosApiError &error)
{
    if (error.isRefusal())
        return PosErrorText::of(error);
    if (error.isTypeError()) {
        if (PosErrorText::isUnreadableAnswer(error) || error.description().isEmpty())
            return PosErrorText::unreadableAnswerText();
        return PosErrorText::capped(error.description());
    }
    const QJsonValue body = error.body();
    const std::optional<QString> message = PosErrorText::serverMessage(body);
    // For 401 and 500 the fixed line wins over the server's message; for 422 the message wins. A
    // 404 passes through here and shows its message further down, or the unreachable line when it
    // has none.
    switch (error.statusCode()) {
    case 401:
        return QStringLiteral("انتهت الجلسة. أعد تسجيل الدخول.");
    case 422:
        return message.value_or(QStringLiteral("بيانات الفترة غير صالحة."));
    case 500:
        return QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    default:
        break;
    }
    switch (error.kind()) {
    case PosErrorKind::connectTimeout:
    case PosErrorKind::sendTimeout:
    case PosErrorKind::receiveTimeout:
        return QStringLiteral("انتهت مهلة الاتصال. تحقق من الشبكة.");
    default:
        break;
    }
    if (message)
        return *message;
    // The network layer's own descriptions are technical English; the client's fixed sentences
    // stand in for them where it has one.
    switch (error.kind()) {
    case PosErrorKind::answerTooLarge:
    case PosErrorKind::droppedAfterSend:
    case PosErrorKind::unreadableAnswer:
        // Dereferenced without a test, so each kind listed above must have a sentence in
        // kindText(); a kind added here needs one there too.
        return *PosErrorText::kindText(error.kind());
    default:
        return unreachableText();
    }
}

void SmartReportsProvider::clear()
{
    // With this down, the loads and the follow-up to a section answer start nothing until
    // activate() runs again.
    m_active = false;
    m_overview.reset();
    m_sales.reset();
    m_profit.reset();
    m_inventory.reset();
    m_customers.reset();
    m_purchases.reset();
    m_branchesReport.reset();
    m_alerts.reset();
    m_aiSummary.reset();
    m_overviewLoad.error.reset();
    m_sectionLoad.error.reset();
    m_aiLoad.error.reset();
    m_lastScopeKey.reset();
    ++m_dataSerial;
    safeNotify();
}

void SmartReportsProvider::dispose()
{
    // Steps already queued are dropped when their turn comes, because schedule() tests this flag
    // as they run and not as they are posted.
    m_disposed = true;
}

void SmartReportsProvider::schedule(std::function<void()> step)
{
    // Queued steps run in the order they were posted, so a sign-out followed by a sign-in clears
    // before it activates. Qt discards those still waiting if this object is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            if (!m_disposed)
                step();
        },
        Qt::QueuedConnection);
}

void SmartReportsProvider::safeNotify()
{
    if (m_disposed || m_notifyPending)
        return;
    m_notifyPending = true;
    schedule([this] {
        // Lowered before the signal goes out, so that a change made by a receiver queues another
        // signal instead of being swallowed by the pending flag.
        m_notifyPending = false;
        emit changed();
    });
}
