/*
 * Holds the state of the smart reports and fills it from the server. bind takes in the sign-in and
 * branch state and queues either clear or activate, and activate leads to refreshAll. That loads
 * the overview and alerts side by side, then the chosen section, while the AI summary and the
 * export run on request. Answers are tied to a scope key of pharmacy, branch and period, and the
 * overview, alerts, sections and AI summary drop an answer whose scope has changed meanwhile.
 * Changes reach listeners through safeNotify, which gathers them into one queued changed signal.
 */
#include "features/smart_reports/smartreportsprovider.h"

#include "core/api/posanswer.h"
#include "core/api/posapierror.h"
#include "core/api/poserrortext.h"
#include "core/utils/postext.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace {

// Stands in when the server refuses the overview without giving a message of its own.
QString failedOverviewText()
{
    return QStringLiteral("تعذر تحميل الملخص");
}

QString failedSectionText()
{
    return QStringLiteral("تعذر تحميل التقرير");
}

// The last resort of friendlyError, so it also covers a status such as 404 whose body carries no
// message.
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
    // An array or a bare string ends here as nullopt, which callers must keep apart from the empty
    // map above: the first is a failure, the second a valid answer without data.
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

// A value's text as the server wrote it; empty for none.
QString textOf(const QJsonValue &value)
{
    return posText(value).value_or(QString());
}

} // namespace

// Nothing is requested at construction. Loads start once bind has seen a signed-in user and its
// queued activate has run.
SmartReportsProvider::SmartReportsProvider(PosApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{}

SmartReportsProvider::~SmartReportsProvider() = default;

std::optional<QJsonObject> SmartReportsProvider::sectionData(Section section) const
{
    switch (section) {
    // The dashboard has no section answer of its own, so loadSection turns it away before any
    // request.
    case Section::dashboard:
        return std::nullopt;
    case Section::sales:
        return m_sales;
    case Section::profit:
        return m_profit;
    case Section::inventory:
        return m_inventory;
    case Section::customers:
        return m_customers;
    case Section::purchases:
        return m_purchases;
    case Section::branches:
        return m_branchesReport;
    }
    return std::nullopt;
}

// Two loads belong together exactly when this text is equal. Pharmacy 7 with all branches gives
// "7|all|" followed by the period; with no pharmacy and no branch it starts "0|none|". Anything
// new that changes what requestQuery sends must also show up here, or answers of different scopes
// would be taken for one another.
QString SmartReportsProvider::scopeKey() const
{
    const std::optional<qint64> store = m_auth ? m_auth->pharmacyId() : std::nullopt;
    const QJsonObject params = m_branches ? m_branches->readQueryParams() : QJsonObject();
    QString branch = QStringLiteral("none");
    // All branches wins over a branch id when both are present. toInt gives 0 for a JSON value
    // that is not a number, so a text "1" would not count.
    if (params.value(QStringLiteral("all_branches")).toInt() == 1)
        branch = QStringLiteral("all");
    else if (const std::optional<QString> id
             = posText(params.value(QStringLiteral("pos_pharmacy_branch_id"))))
        branch = *id;
    // The two dates are part of the key, so moving from one custom range to another is a change of
    // scope although m_period stays the same. A missing date leaves its place empty.
    const QString period = m_period == custom
                               ? QStringLiteral("custom:") + m_customStart.value_or(QString())
                                     + QLatin1Char(':') + m_customEnd.value_or(QString())
                               : m_period;
    return QString::number(store.value_or(0)) + QLatin1Char('|') + branch + QLatin1Char('|')
           + period;
}

// Reads the same branch parameters and period as scopeKey. Loaders take the key and the query in
// the same call, so the two describe one scope.
PosSmartReportQuery SmartReportsProvider::requestQuery() const
{
    const QJsonObject params = m_branches ? m_branches->readQueryParams() : QJsonObject();
    PosSmartReportQuery query;
    query.period = m_period;
    query.startDate = m_customStart;
    query.endDate = m_customEnd;
    query.branchId
        = BranchProvider::parseId(params.value(QStringLiteral("pos_pharmacy_branch_id")));
    query.allBranches = params.value(QStringLiteral("all_branches")).toInt() == 1;
    return query;
}

// May be called again and again with the same objects. The pointers are stored at once, but the
// steps that change data are queued and run after bind has returned.
void SmartReportsProvider::bind(AuthProvider *auth, BranchProvider *branches)
{
    m_auth = auth;
    m_branches = branches;
    if (!auth || !auth->isSignedIn()) {
        schedule([this] { clear(); });
        return;
    }
    if (!m_active)
        schedule([this] { activate(); });
    // The first bind after a sign-in finds the state inactive and leaves the revision alone:
    // the next bind records it and refreshes once more, with the branch then known.
    if (branches && branches->revision() != m_lastBranchRevision && m_active) {
        // Recorded before the refresh is queued, so a second bind with the same revision does not
        // queue another one.
        m_lastBranchRevision = branches->revision();
        schedule([this] { refreshAll(true); });
    }
}

void SmartReportsProvider::activate()
{
    // Checked again because this step was queued: the user may have signed out between bind and
    // now.
    if (!m_auth || !m_auth->isSignedIn())
        return;
    const bool wasActive = m_active;
    m_active = true;
    safeNotify();
    // Forced only on the way from inactive to active. When already active, data of an unchanged
    // scope is kept.
    refreshAll(!wasActive);
}

// Without force, an unchanged scope that has an overview needs at most its current section. With
// force, or after a scope change, the overview, the alerts and then the section are asked for
// again.
void SmartReportsProvider::refreshAll(bool force)
{
    if (!m_active)
        return;
    const QString key = scopeKey();
    // m_overview is part of the test because a failed overview load leaves it empty; the next
    // unforced refresh then asks again instead of settling for the failure.
    if (!force && key == m_lastScopeKey && m_overview) {
        loadSection(false);
        return;
    }
    // Section answers of the old scope must go before m_lastScopeKey moves on, since loadSection
    // takes a stored answer for current once the keys match. A forced refresh of the same scope
    // keeps them.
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
    const auto oneDone = [this, pending] {
        // Shared by both callbacks: the count goes from 2 to 1 to 0 in whichever order they
        // finish, and the last one loads the section. An overview load replaced by a newer one
        // does not report, so its count stops short and the section is left to the newer refresh.
        if (--*pending == 0)
            loadSection(true);
    };
    loadOverview(oneDone);
    loadAlerts(oneDone);
}

void SmartReportsProvider::loadOverview(std::function<void()> done)
{
    const QString key = scopeKey();
    // A load already running for this scope is not doubled. done is still called at once, so that
    // refreshAll's count is not held up.
    if (!m_active || (m_loadingOverview && m_overviewFlight && m_overviewFlight->key == key)) {
        if (done)
            done();
        return;
    }
    // The serial comes from one counter shared by the overview, section and AI loads. It tells the
    // newest load from an older one even when both have the same key.
    const Flight flight{++m_flightSerial, key};
    m_overviewFlight = flight;
    m_loadingOverview = true;
    m_overviewError.reset();
    safeNotify();

    const auto finish = [this, flight, done](const std::optional<QJsonObject> &data,
                                             const std::optional<QString> &error) {
        // A newer load took over: this answer has nothing left to tell.
        if (!m_overviewFlight || m_overviewFlight->serial != flight.serial)
            return;
        m_overviewFlight.reset();
        m_loadingOverview = false;
        // The scope is read again when the answer arrives. If the period or branch changed
        // meanwhile, the answer is dropped but the loading flag has still ended.
        if (flight.key == scopeKey()) {
            // Unlike a section, a failed overview replaces the earlier data with nothing, so data
            // and error are not held side by side.
            m_overview = data;
            m_overviewError = error;
            ++m_dataSerial;
        }
        safeNotify();
        if (done)
            done();
    };
    m_api->smartReportOverview(requestQuery())
        .then(
            this,
            [finish](const QJsonObject &object) {
                const PosAnswer answer(object);
                // A reply can arrive intact and still report a refusal in its own status, so this
                // is tested before the data is read.
                if (!answer.statusOk())
                    return finish(std::nullopt, answer.message().value_or(failedOverviewText()));
                const std::optional<QJsonObject> data = dataMap(answer);
                if (!data)
                    return finish(std::nullopt, PosErrorText::unreadableAnswerText());
                finish(data, std::nullopt);
            },
            [finish](const PosApiError &error) { finish(std::nullopt, friendlyError(error)); });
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
        // Only the scope is compared, so two answers for the same scope are stored in the order
        // they arrive. done runs even for a dropped answer, because refreshAll counts it.
        if (key == scopeKey()) {
            m_alerts = data;
            ++m_dataSerial;
            safeNotify();
        }
        if (done)
            done();
    };
    m_api->smartReportAlerts(requestQuery())
        .then(
            this,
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
    case Section::branches:
    // loadSection returns early for the dashboard, so in practice the request after the switch is
    // the one for branches.
    case Section::dashboard:
        break;
    }
    return m_api->smartReportBranches(query);
}

void SmartReportsProvider::storeSection(Section section, const QJsonObject &data)
{
    switch (section) {
    // Returns before the serial is raised, as nothing was stored.
    case Section::dashboard:
        return;
    case Section::sales:
        m_sales = data;
        break;
    case Section::profit:
        m_profit = data;
        break;
    case Section::inventory:
        m_inventory = data;
        break;
    case Section::customers:
        m_customers = data;
        break;
    case Section::purchases:
        m_purchases = data;
        break;
    case Section::branches:
        m_branchesReport = data;
        break;
    }
    // Raised after a section is stored, as after the other data changes, so a reader can compare
    // numbers instead of whole answers.
    ++m_dataSerial;
}

// Loads whichever section is chosen at the time of the call. done is also called when there is
// nothing to do: inactive, dashboard, already busy, or answered from what is stored.
void SmartReportsProvider::loadSection(bool force, std::function<void()> done)
{
    const Section section = m_section;
    const QString key = scopeKey();
    // Busy regardless of which section is in flight: with sales loading, a switch to profit starts
    // no second request. followCurrentSection catches up once sales has answered.
    const bool busyHere = m_loadingSection && m_sectionFlight && m_sectionFlight->key == key;
    // A stored answer counts only while the scope of the last refresh is still the present one.
    // After a branch change that refreshAll has not handled yet, the same answer is out of date.
    const bool cached = sectionData(section) && m_lastScopeKey == key;
    if (!m_active || section == Section::dashboard || busyHere || (!force && cached)) {
        if (done)
            done();
        return;
    }
    const Flight flight{++m_flightSerial, key, section};
    m_sectionFlight = flight;
    m_loadingSection = true;
    m_sectionError.reset();
    safeNotify();

    const auto finish = [this, flight, done](const std::optional<QJsonObject> &data,
                                             const std::optional<QString> &error) {
        // If load 5 has replaced load 4, the answer of 4 ends here without touching the flags, the
        // data or done.
        if (!m_sectionFlight || m_sectionFlight->serial != flight.serial)
            return;
        m_sectionFlight.reset();
        m_loadingSection = false;
        if (flight.key == scopeKey()) {
            // Kept under the section it was asked for, even when another one is shown now; a
            // failure leaves that section's last good answer in place.
            if (data)
                storeSection(flight.section, *data);
            m_sectionError = error;
        }
        safeNotify();
        // Must come after the flight and the loading flag are cleared, or loadSection could find
        // itself busy and return.
        followCurrentSection(flight.section);
        if (done)
            done();
    };
    requestSection(section, requestQuery())
        .then(
            this,
            [finish](const QJsonObject &object) {
                const PosAnswer answer(object);
                if (!answer.statusOk())
                    return finish(std::nullopt, answer.message().value_or(failedSectionText()));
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
    // For another section, a missing answer is reason enough to load. For the same section, an
    // error must also be absent: a failed load would otherwise start itself again without end,
    // while a dropped answer leaves no error and is asked for again.
    if (m_section != answered ? !cached : !cached && !m_sectionError)
        loadSection(false);
}

void SmartReportsProvider::setSection(Section section)
{
    // Choosing the shown section again does nothing, so it is no way to retry after an error; a
    // forced refreshAll is.
    if (section == m_section)
        return;
    m_section = section;
    safeNotify();
    loadSection(false);
}

void SmartReportsProvider::setPeriod(const QString &period,
                                     const std::optional<QString> &start,
                                     const std::optional<QString> &end)
{
    // All three are replaced together, so the dates of an earlier custom range do not linger
    // unless the caller passes them again.
    m_period = period;
    m_customStart = start;
    m_customEnd = end;
    safeNotify();
    // Forced, so choosing the same period again still fetches new data.
    refreshAll(true);
}

void SmartReportsProvider::resetAiSummary()
{
    m_aiSummary.reset();
    m_aiError.reset();
    // Lets loadAiSummary start a new request even if an earlier one is still out.
    m_loadingAi = false;
    safeNotify();
}

// Builds a plain summary from the figures in the payload when the AI is enabled but sent no
// narrative. A narrative of any other kind than null, even an empty text, returns the answer
// untouched, and so does an ai_enabled that is not the JSON value true.
QJsonObject SmartReportsProvider::withLocalSummary(const QJsonObject &answer)
{
    const QJsonValue narrative = answer.value(QStringLiteral("narrative"));
    if (!(narrative.isUndefined() || narrative.isNull())
        || answer.value(QStringLiteral("ai_enabled")) != QJsonValue(true))
        return answer;

    // Missing or wrongly typed parts become empty objects and arrays, so the steps below then
    // simply have fewer lines to add and an alert count of 0.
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
    // Looks at the first three alerts and does not make up for blank ones: with five alerts and
    // the second blank, two recommendations result while the insight still counts five.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, alerts.size()); ++i) {
        const QJsonValue alert = alerts.at(i);
        const QString text = alert.isObject()
                                 ? textOf(alert.toObject().value(QStringLiteral("message")))
                                 : textOf(alert);
        if (!text.isEmpty())
            recommendations.append(text);
    }
    local.insert(QStringLiteral("recommendations"), recommendations);
    return local;
}

void SmartReportsProvider::loadAiSummary()
{
    const QString key = scopeKey();
    if (!m_active || (m_loadingAi && m_aiFlight && m_aiFlight->key == key))
        return;
    const Flight flight{++m_flightSerial, key};
    m_aiFlight = flight;
    m_loadingAi = true;
    m_aiError.reset();
    safeNotify();

    const auto finish = [this, flight](const std::optional<QJsonObject> &summary,
                                       const std::optional<QString> &error) {
        // The serial decides who may end the loading flag, the scope who may store. An older
        // answer thus cannot switch off the flag of a newer request.
        const bool latest = m_aiFlight && m_aiFlight->serial == flight.serial;
        if (latest) {
            m_aiFlight.reset();
            m_loadingAi = false;
        }
        // A summary of another scope is not this page's summary.
        if (flight.key == scopeKey()) {
            m_aiSummary = summary;
            m_aiError = error;
        }
        safeNotify();
    };
    m_api->smartReportAiSummary(requestQuery())
        .then(
            this,
            [finish](const QJsonObject &object) {
                const std::optional<QJsonObject> data = dataMap(PosAnswer(object));
                if (!data)
                    return finish(std::nullopt, PosErrorText::unreadableAnswerText());
                finish(withLocalSummary(*data), std::nullopt);
            },
            [finish](const PosApiError &error) { finish(std::nullopt, friendlyError(error)); });
}

// done runs only while context is alive, so a null context means it is not called. The exporting
// flag ends either way.
void SmartReportsProvider::exportPdfHtml(QObject *context,
                                         std::function<void(const SmartExportResult &)> done)
{
    m_exporting = true;
    safeNotify();
    QString aiText;
    if (m_aiSummary) {
        // The narrative goes first; the summary, which may be the one built by withLocalSummary,
        // fills in when it is empty. With neither, the export is requested with an empty text.
        aiText = textOf(m_aiSummary->value(QStringLiteral("narrative")));
        if (aiText.isEmpty())
            aiText = textOf(m_aiSummary->value(QStringLiteral("summary")));
    }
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
                // A reply of nothing but white space counts as a failed export, so the caller gets
                // an error text instead of a blank page.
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

// The order of the tests decides the text. Type errors come first, then the statuses with a
// sentence of their own, then timeouts, then the server's message, and last the texts by kind. A
// 401 or 500 therefore hides the server's message, while 422 prefers it.
QString SmartReportsProvider::friendlyError(const PosApiError &error)
{
    if (error.isTypeError()) {
        if (PosErrorText::isUnreadableAnswer(error) || error.description().isEmpty())
            return PosErrorText::unreadableAnswerText();
        return PosErrorText::capped(error.description());
    }
    const QJsonValue body = error.body();
    const std::optional<QString> message = PosErrorText::serverMessage(body);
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
        // The result is dereferenced directly, so a kind may join this list only if kindText has a
        // text for it.
        return *PosErrorText::kindText(error.kind());
    default:
        return unreachableText();
    }
}

// Forgets the data and errors but keeps the chosen section and period. With m_lastScopeKey gone,
// the next refreshAll treats its scope as new.
void SmartReportsProvider::clear()
{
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
    m_overviewError.reset();
    m_sectionError.reset();
    m_aiError.reset();
    m_lastScopeKey.reset();
    ++m_dataSerial;
    safeNotify();
}

void SmartReportsProvider::dispose()
{
    // Steps already queued read this flag when they run, so they are skipped too, and no further
    // changed signal goes out.
    m_disposed = true;
}

// Runs the step in a later turn of the event loop. With this object as context, Qt discards the
// queued call if the object is destroyed first.
void SmartReportsProvider::schedule(std::function<void()> step)
{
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
        // Cleared before the signal, so a listener that changes the state from its slot gets a
        // further notification instead of having it swallowed.
        m_notifyPending = false;
        emit changed();
    });
}
