/*
 * Exercises the smart reports state against a fake server and judges it by the requests it sends
 * and the answers it keeps. Most scenarios start from activeState, which signs in and lets the
 * first refreshes finish, so that request counts taken afterwards are steady. The scope key, which
 * joins the branch and the period among its parts, is the thread through the tests: cached answers
 * belong to one scope, a new scope loads afresh, and an answer for an earlier scope is dropped.
 * Delayed answers are queued to create such overlaps on purpose. The texts for errors and the
 * locally built summary are checked from tables without a bench.
 */
#include "core/api/posapierror.h"
#include "demobench.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/smartreportsprovider.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

using Section = SmartReportSection;

// The default user of activeState: an administrator, which the all-branches view requires.
DemoSignIn owner()
{
    DemoSignIn who;
    who.permissions = DemoBench::permissions(true);
    who.role = QStringLiteral("admin");
    return who;
}

// The state of the bench's registry, signed in as the owner with the branches loaded and the
// first refreshes done.
SmartReportsProvider *activeState(DemoBench &bench, const DemoSignIn &who = owner())
{
    SmartReportsProvider *state = bench.registry->smartReports();
    // Any failed step gives a null pointer instead of a failed check, so callers must verify the
    // result before using it.
    if (!bench.signIn(who) || !bench.waitForBranches())
        return nullptr;
    // Waits until the overview is in and the state has caught up with the latest branch revision;
    // otherwise a refresh still to come would disturb a test's request counts.
    const bool settled = QTest::qWaitFor(
        [&] {
            return state->isActive() && state->overview() && !state->loadingOverview()
                   && state->lastBranchRevision() == bench.branches()->revision();
        },
        5000);
    // The refresh the revision scheduled runs now, so the wait below sees it end.
    QCoreApplication::sendPostedEvents(state, QEvent::MetaCall);
    // The refresh started just above may have set the loading flag again, so a second wait is
    // needed before the state counts as idle.
    const bool idle = QTest::qWaitFor([state] { return !state->loadingOverview(); }, 5000);
    return settled && idle ? state : nullptr;
}

// Counts the GET requests for one report; the path is given without its common prefix.
int smartCount(DemoBench &bench, const char *path)
{
    return bench.server.count("GET", QStringLiteral("smart-reports/") + QLatin1String(path));
}

// Joins the parameters in the order they were recorded, so a comparison with the result also fixes
// their order.
QString queryOf(const RecordedRequest &request)
{
    QStringList parts;
    for (const auto &[key, value] : request.query)
        parts.append(key + QLatin1Char('=') + value);
    return parts.join(QLatin1Char('&'));
}

} // namespace

// The first tests cover the scope and its cache, the middle ones overlapping and failing requests,
// and the last ones texts, export and the session.
class TestSmartReportsProvider : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, ahead of any bench.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_smartreportsprovider")); }

    void scopeKeyWithoutBindings();
    void scopeKeyFollowsBranchAndPeriod();
    void signedOutSendsNothingThenSignInLoads();
    void sectionsAreCachedPerScope();
    void customPeriodQuery();
    void forcedRefreshReloadsEverything();
    void secondCallWhileLoadingReturnsAtOnce();
    void staleSectionAnswerIsDropped();
    void staleOverviewAnswerIsDropped();
    void earlierAlertsAnswerIsDropped();
    void refusalsGiveTheirFallbacks();
    void friendlyError_data();
    void friendlyError();
    void localAiSummary_data();
    void localAiSummary();
    void exportSendsTheNarrative();
    void blankExportFails();
    void signOutKeepsPeriodAndSection();
    void compareNeedsAnAdministrator();
};

void TestSmartReportsProvider::scopeKeyWithoutBindings()
{
    DemoBench bench(DemoBench::Data::none);
    // Built directly on the API instead of taken from the registry, so it has neither a session
    // nor a branch scope; the key shows 0 and "none" in their places.
    SmartReportsProvider state(bench.registry->api());
    QCOMPARE(state.scopeKey(), QStringLiteral("0|none|this_month"));
    // Not active: the period is stored, nothing is sent.
    state.setPeriod(
        SmartReportsProvider::custom, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
    QCOMPARE(state.scopeKey(), QStringLiteral("0|none|custom:2024-01-01:2024-01-31"));
    // That no request is sent cannot be awaited as an event, so the test allows a short time for a
    // stray one to appear.
    QTest::qWait(50);
    QCOMPARE(bench.server.requests().size(), 0);
}

void TestSmartReportsProvider::scopeKeyFollowsBranchAndPeriod()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    const qint64 branch = *bench.branches()->currentBranchId();
    // The key has three parts divided by bars; the middle one is the current branch and the last
    // one the period.
    QCOMPARE(state->scopeKey(), QStringLiteral("12|%1|this_month").arg(branch));
    bench.branches()->setViewAllBranches(true);
    QTRY_VERIFY(bench.branches()->isAllBranchesMode());
    state->setPeriod(SmartReportsProvider::today);
    // In the all-branches view the word "all" stands where the branch id was.
    QCOMPARE(state->scopeKey(), QStringLiteral("12|all|today"));
    // The query has to agree with the key: the flag is set and no branch id goes with it.
    const PosSmartReportQuery query = state->requestQuery();
    QVERIFY(query.allBranches);
    QVERIFY(!query.branchId);
}

// An idle state must stay silent until someone signs in, and then load the summary and the alerts
// but no section report.
void TestSmartReportsProvider::signedOutSendsNothingThenSignInLoads()
{
    DemoBench bench;
    SmartReportsProvider *state = bench.registry->smartReports();
    // Gives an unwanted early request time to show itself.
    QTest::qWait(100);
    QVERIFY(!state->isActive());
    QCOMPARE(smartCount(bench, "overview"), 0);

    QVERIFY(activeState(bench));
    // At least one, not exactly one: the sign-in and the arrival of the branches can both set off
    // a refresh.
    QVERIFY(smartCount(bench, "overview") >= 1);
    QVERIFY(smartCount(bench, "alerts") >= 1);
    QVERIFY(state->alerts());
    // The summary needs no section report.
    for (const char *section :
         {"sales", "profit", "inventory", "customers", "purchases", "branches"})
        QCOMPARE(smartCount(bench, section), 0);
    // The refresh after the branches came asked for the current branch.
    const RecordedRequest last
        = bench.server.requests("GET", QStringLiteral("smart-reports/overview")).last();
    QCOMPARE(last.queryValue(QStringLiteral("pos_pharmacy_branch_id")),
             QString::number(*bench.branches()->currentBranchId()));
}

void TestSmartReportsProvider::sectionsAreCachedPerScope()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    state->setSection(Section::sales);
    QTRY_VERIFY(state->sectionData(Section::sales));
    state->setSection(Section::profit);
    QTRY_VERIFY(state->sectionData(Section::profit));
    // Returning to a section already loaded in the same scope must be served from the cache, so
    // both counts stay at 1.
    state->setSection(Section::sales);
    QTest::qWait(50);
    QCOMPARE(smartCount(bench, "sales"), 1);
    QCOMPARE(smartCount(bench, "profit"), 1);
    QVERIFY(!state->loadingSection());

    // Another period: the cache goes, and the section shown loads anew for it.
    state->setPeriod(SmartReportsProvider::today);
    // Checked without waiting: the cache has to be emptied within setPeriod itself, or old figures
    // would show under the new period.
    QVERIFY(!state->sectionData(Section::profit));
    // Sales is the section on show, so it is the one asked for again.
    QTRY_COMPARE(smartCount(bench, "sales"), 2);
    QTRY_VERIFY(state->sectionData(Section::sales));
    QCOMPARE(bench.server.requests("GET", QStringLiteral("smart-reports/sales"))
                 .last()
                 .queryValue(QStringLiteral("period")),
             QStringLiteral("today"));
    // The summary is no section: nothing to load.
    state->setSection(Section::dashboard);
    const int before = int(bench.server.requests().size());
    // Forcing makes no difference here, as the summary has no section report to fetch.
    state->loadSection(true);
    QTest::qWait(50);
    QCOMPARE(int(bench.server.requests().size()), before);
}

void TestSmartReportsProvider::customPeriodQuery()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    state->setPeriod(
        SmartReportsProvider::custom, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
    QTRY_VERIFY(!state->loadingOverview());
    const qint64 branch = *bench.branches()->currentBranchId();
    QCOMPARE(state->scopeKey(), QStringLiteral("12|%1|custom:2024-01-01:2024-01-31").arg(branch));
    // Compares the whole query as one string, so a missing, extra or reordered parameter fails the
    // test.
    QCOMPARE(
        queryOf(bench.server.requests("GET", QStringLiteral("smart-reports/overview")).last()),
        QStringLiteral(
            "period=custom&start_date=2024-01-01&end_date=2024-01-31&pos_pharmacy_branch_id=%1")
            .arg(branch));
}

void TestSmartReportsProvider::forcedRefreshReloadsEverything()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    state->setSection(Section::inventory);
    QTRY_VERIFY(state->sectionData(Section::inventory));
    // Taken as a baseline because the number of overview requests made while signing in is not
    // fixed.
    const int overviews = smartCount(bench, "overview");
    // Nothing changed: an unforced refresh finds everything in place.
    state->refreshAll(false);
    QTest::qWait(50);
    QCOMPARE(smartCount(bench, "overview"), overviews);
    QCOMPARE(smartCount(bench, "inventory"), 1);

    // Forced, the refresh ignores what is cached and asks for the overview and the section on show
    // once more.
    state->refreshAll(true);
    QTRY_COMPARE(smartCount(bench, "inventory"), 2);
    // Read as soon as the second section request is counted, so the overview has to be asked for
    // no later than the section.
    QCOMPARE(smartCount(bench, "overview"), overviews + 1);
    // There is no wait for the new answer, so the report must already be there at this point.
    QVERIFY(state->sectionData(Section::inventory));
}

// While a load is running, a further call of the same kind must not send a second request. This
// holds for the overview, the AI summary and the section.
void TestSmartReportsProvider::secondCallWhileLoadingReturnsAtOnce()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    const int overviews = smartCount(bench, "overview");
    // The delays keep the first calls unfinished while the second ones are made.
    bench.server.enqueue(
        "GET", QStringLiteral("smart-reports/overview"), FakeReply::ok(QJsonObject()).delayed(150));
    bench.server.enqueue("POST",
                         QStringLiteral("smart-reports/ai-summary"),
                         FakeReply::ok(QJsonObject()).delayed(150));
    state->loadOverview();
    state->loadOverview();
    state->loadAiSummary();
    state->loadAiSummary();
    // Choosing the section starts its load, which the forced call below then finds still running.
    state->setSection(Section::sales);
    bench.server.enqueue(
        "GET", QStringLiteral("smart-reports/sales"), FakeReply::ok(QJsonObject()).delayed(150));
    // Even a forced load gives way to the one in progress, hence the single sales request at the
    // end.
    state->loadSection(true);
    QVERIFY(state->loadingOverview());
    QVERIFY(state->loadingAi());
    // All three loads have to end before counting, so that a late duplicate would be included.
    QTRY_VERIFY(!state->loadingOverview() && !state->loadingAi() && !state->loadingSection());
    QCOMPARE(smartCount(bench, "overview"), overviews + 1);
    QCOMPARE(bench.server.count("POST", QStringLiteral("smart-reports/ai-summary")), 1);
    QCOMPARE(smartCount(bench, "sales"), 1);
}

void TestSmartReportsProvider::staleSectionAnswerIsDropped()
{
    // The sales answer for one branch arrives after another branch was chosen: it must not be
    // shown, nor kept, as the new branch's figures.
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    const qint64 first = *bench.branches()->currentBranchId();
    // Picks a branch that differs from the current one: 3 in general, or 2 when 3 is current.
    const qint64 second = first == 3 ? 2 : 3;
    // The standing answer repeats the branch id it was asked for, so the cached report shows which
    // request filled it.
    bench.server.on(
        "GET", QStringLiteral("smart-reports/sales"), [](const RecordedRequest &request) {
            const QString branch = request.queryValue(QStringLiteral("pos_pharmacy_branch_id"));
            return FakeReply::ok(QJsonObject{{QStringLiteral("branch"), branch}});
        });
    // The queued answer goes to the first request only and is slow; the request for the second
    // branch gets the standing answer at once.
    bench.server.enqueue(
        "GET",
        QStringLiteral("smart-reports/sales"),
        FakeReply::ok(QJsonObject{{QStringLiteral("branch"), QString::number(first)}})
            .delayed(300));
    state->setSection(Section::sales);
    // The switch must happen while the first request is under way, otherwise there would be no
    // stale answer to drop.
    QTRY_VERIFY(state->loadingSection());
    bool switched = false;
    bench.branches()->selectBranch(
        second, bench.branches(), [&switched](bool) { switched = true; });
    QTRY_VERIFY(switched);
    QTRY_COMPARE(state->scopeKey(), QStringLiteral("12|%1|this_month").arg(second));

    // Wait for the old answer: whatever is cached is the second branch's.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("smart-reports/sales")));
    QTRY_VERIFY(!state->loadingSection());
    QVERIFY(state->sectionData(Section::sales));
    QCOMPARE(state->sectionData(Section::sales)->value(QStringLiteral("branch")).toString(),
             QString::number(second));
    // The scope that the cached data was loaded for must be the scope now on show.
    QCOMPARE(state->lastScopeKey(), state->scopeKey());
}

void TestSmartReportsProvider::staleOverviewAnswerIsDropped()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    // The marker appears in the delayed answer alone, so finding it later would mean that the
    // stale overview had been accepted.
    bench.server.enqueue("GET",
                         QStringLiteral("smart-reports/overview"),
                         FakeReply::ok(TestReading::object(R"({"marker": "month"})")).delayed(300));
    // Forced because activeState has already loaded an overview for this scope, and an unforced
    // refresh would send nothing.
    state->refreshAll(true);
    QVERIFY(state->loadingOverview());
    // The period changes while the month's overview is on its way.
    state->setPeriod(SmartReportsProvider::thisYear);
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("smart-reports/overview")));
    QTRY_VERIFY(!state->loadingOverview());
    QVERIFY(state->overview());
    // The overview kept must come from the second request: no marker, but the metrics of the
    // ordinary answer.
    QVERIFY(!state->overview()->contains(QStringLiteral("marker")));
    QVERIFY(state->overview()->contains(QStringLiteral("metrics")));
}

// Both requests here belong to the same scope, so comparing scope keys would not tell them apart;
// the later load has to win by its order.
void TestSmartReportsProvider::earlierAlertsAnswerIsDropped()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    const int before = smartCount(bench, "alerts");
    // The queued answer serves the first refresh, and the standing error below serves those that
    // follow.
    bench.server.enqueue(
        "GET",
        QStringLiteral("smart-reports/alerts"),
        FakeReply::ok(TestReading::object(R"({"alerts": [{"title": "late"}]})")).delayed(300));
    bench.server.on(
        "GET", QStringLiteral("smart-reports/alerts"), FakeReply::error(500, QStringLiteral("x")));
    state->refreshAll(true);
    // The first request must have reached the server before the second refresh starts, so that it
    // is the one that takes the delayed answer.
    QTRY_COMPARE(smartCount(bench, "alerts"), before + 1);
    // Refreshed again while the first alerts are on their way: the second load fails, and the
    // first answer, coming after it, must not bring back what the latest load did not find.
    state->refreshAll(true);
    QTRY_COMPARE(smartCount(bench, "alerts"), before + 2);
    // Waits for the late answer, since checking earlier would prove nothing.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("smart-reports/alerts")));
    QVERIFY(!state->alerts());
}

void TestSmartReportsProvider::refusalsGiveTheirFallbacks()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    // An HTTP success whose body reports a refusal and has no message, so the state has to supply
    // its own sentence.
    const FakeReply refused = FakeReply::json(TestReading::object(R"({"status": false})"));
    bench.server.on("GET", QStringLiteral("smart-reports/overview"), refused);
    bench.server.on("GET", QStringLiteral("smart-reports/sales"), refused);
    bench.server.on(
        "GET", QStringLiteral("smart-reports/alerts"), FakeReply::error(500, QStringLiteral("x")));
    // The section is loaded and refused once by itself before everything is refreshed together.
    state->setSection(Section::sales);
    QTRY_VERIFY(!state->loadingSection());
    state->refreshAll(true);
    QTRY_VERIFY(!state->loadingOverview() && !state->loadingSection() && state->sectionError());
    // The overview and the section have separate sentences, so a fault in one is not reported as a
    // fault in the other.
    QCOMPARE(state->overviewError(), QStringLiteral("تعذر تحميل الملخص"));
    // The overview that activeState loaded must not stay on show beside the error.
    QVERIFY(!state->overview());
    QCOMPARE(state->sectionError(), QStringLiteral("تعذر تحميل التقرير"));
    // A failed alerts load is silent.
    QVERIFY(!state->alerts());
}

// Rows pair an error with the sentence shown. The server's own message is used for 403 and 422,
// but not for 401 and 500.
void TestSmartReportsProvider::friendlyError_data()
{
    QTest::addColumn<PosApiError>("error");
    QTest::addColumn<QString>("text");
    // Builds an error with an HTTP status from a body written as JSON text.
    const auto status = [](int code, const char *body) {
        return PosApiError::requestError(PosErrorKind::errorStatus,
                                         code,
                                         TestReading::object(body),
                                         QStringLiteral("Bad status"));
    };
    QTest::addRow("401 keeps its sentence") << status(401, R"({"message": "Unauthenticated."})")
                                            << QStringLiteral("انتهت الجلسة. أعد تسجيل الدخول.");
    // The errors object is empty and there is no message, so the sentence about the period is
    // used.
    QTest::addRow("422 without message")
        << status(422, R"({"errors": {}})") << QStringLiteral("بيانات الفترة غير صالحة.");
    QTest::addRow("422 with message")
        << status(422, R"({"message": "الفترة طويلة"})") << QStringLiteral("الفترة طويلة");
    // The server's text here is technical and must not reach the user.
    QTest::addRow("500 keeps its sentence") << status(500, R"({"message": "SQLSTATE"})")
                                            << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("403 with message")
        << status(403, R"({"message": "ممنوع"})") << QStringLiteral("ممنوع");
    // Running out of time while waiting for an answer has its own sentence, apart from the failed
    // connection in the next row.
    QTest::addRow("receive time-out") << PosApiError::requestError(
        PosErrorKind::receiveTimeout, 0, {}, QStringLiteral("timed out"))
                                      << QStringLiteral("انتهت مهلة الاتصال. تحقق من الشبكة.");
    QTest::addRow("no answer") << PosApiError::requestError(
        PosErrorKind::connectionFailure, 0, {}, QStringLiteral("Connection refused"))
                               << QStringLiteral("تعذر الاتصال بالخادم");
    // A status with neither a message nor a sentence of its own ends at the same text as an
    // unreachable server.
    QTest::addRow("404 without message")
        << status(404, "{}") << QStringLiteral("تعذر الاتصال بالخادم");
}

void TestSmartReportsProvider::friendlyError()
{
    QFETCH(PosApiError, error);
    QFETCH(QString, text);
    QCOMPARE(SmartReportsProvider::friendlyError(error), text);
}

// Rows give an answer from the server and the summary fields that must be added to it when the
// service is on but wrote no narrative.
void TestSmartReportsProvider::localAiSummary_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QJsonObject>("expected"); // empty: unchanged

    // The sales change of 12.5 becomes the first insight, the empty profit object gives none, and
    // the five alerts are counted. Recommendations draw on the first three alerts: an object gives
    // its message, a string is taken as it is, and the empty third is dropped without the fourth
    // moving up, which leaves two.
    QTest::addRow("built from the payload")
        << TestReading::object(
               R"({"ai_enabled": true, "payload": {"sales": {"change_percentage": 12.5},
                     "profit": {}, "alerts": [{"message": "نقص"}, "راجع الأسعار", {"message": ""},
                     {"message": "رابع"}, {"message": "خامس"}]}})")
        << TestReading::object(R"({"summary": "البيانات جاهزة للتحليل.",
                     "insights": ["تغير المبيعات: 12.5%", "عدد التنبيهات: 5"],
                     "recommendations": ["نقص", "راجع الأسعار"]})");
    // A null narrative counts as absent. The message then serves as the summary, and the empty
    // payload yields zero alerts and no recommendations.
    QTest::addRow("server message as summary")
        << TestReading::object(
               R"({"ai_enabled": true, "narrative": null, "message": "جاهز", "payload": {}})")
        << TestReading::object(
               R"({"summary": "جاهز", "insights": ["عدد التنبيهات: 0"], "recommendations": []})");
    // An answer that already has a narrative passes through untouched.
    QTest::addRow("narrative kept")
        << TestReading::object(R"({"ai_enabled": true, "narrative": "نص"})") << QJsonObject();
    // Nothing is made up locally when the add-on is off.
    QTest::addRow("add-on off kept")
        << TestReading::object(R"({"ai_enabled": false})") << QJsonObject();
}

void TestSmartReportsProvider::localAiSummary()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QJsonObject, expected);
    const QJsonObject summary = SmartReportsProvider::withLocalSummary(answer);
    // For the rows marked as unchanged the whole answer is compared, so an added field would fail
    // too.
    if (expected.isEmpty()) {
        QCOMPARE(summary, answer);
        return;
    }
    // Compared key by key, because the result also keeps fields of the answer that the expected
    // object does not list.
    for (const QString &key :
         {QStringLiteral("summary"), QStringLiteral("insights"), QStringLiteral("recommendations")})
        QCOMPARE(summary.value(key), expected.value(key));
    QCOMPARE(summary.value(QStringLiteral("payload")), answer.value(QStringLiteral("payload")));
}

void TestSmartReportsProvider::exportSendsTheNarrative()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    // The answer has both a narrative and a summary, which shows that the export prefers the
    // narrative. The ampersand in it tests the encoding of the query.
    bench.server.on(
        "POST",
        QStringLiteral("smart-reports/ai-summary"),
        FakeReply::ok(TestReading::object(
            R"({"ai_enabled": true, "narrative": "المبيعات جيدة & مستقرة", "summary": "x"})")));
    state->loadAiSummary();
    // The summary has to be stored before the export starts, because the export sends what the
    // state holds.
    QTRY_VERIFY(state->aiSummary());
    std::optional<SmartExportResult> result;
    state->exportPdfHtml(state, [&result](const SmartExportResult &r) { result = r; });
    // Checked right after the call: the flag must be up at once and not only when the request
    // leaves.
    QVERIFY(state->exporting());
    QTRY_VERIFY(result);
    QVERIFY(result->ok);
    QVERIFY(result->html.contains(QStringLiteral("<html")));
    QVERIFY(!state->exporting());
    const RecordedRequest sent
        = bench.server.requests("GET", QStringLiteral("smart-reports/export-pdf")).last();
    // An ampersand sent unescaped would end the parameter early and cut the text short.
    QCOMPARE(sent.queryValue(QStringLiteral("ai_summary")),
             QStringLiteral("المبيعات جيدة & مستقرة"));
    QCOMPARE(sent.queryValue(QStringLiteral("period")), QStringLiteral("this_month"));
}

void TestSmartReportsProvider::blankExportFails()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    // The server reports success, but the page holds nothing except white space; this has to count
    // as a failed export.
    bench.server.on("GET",
                    QStringLiteral("smart-reports/export-pdf"),
                    FakeReply::raw(200, "text/html", "   \n "));
    std::optional<SmartExportResult> result;
    state->exportPdfHtml(state, [&result](const SmartExportResult &r) { result = r; });
    QTRY_VERIFY(result);
    QVERIFY(!result->ok);
    QCOMPARE(result->error, QStringLiteral("ملف التقرير فارغ"));
    // The flag must fall after a failure as well, or it would go on showing an export in progress.
    QVERIFY(!state->exporting());
    // No AI summary: no ai_summary parameter.
    QVERIFY(!bench.server.requests("GET", QStringLiteral("smart-reports/export-pdf"))
                 .last()
                 .rawQuery.contains("ai_summary"));
}

// Sign-out discards the loaded data but keeps what the user chose to look at, so the next sign-in
// opens on the same period and section.
void TestSmartReportsProvider::signOutKeepsPeriodAndSection()
{
    DemoBench bench;
    SmartReportsProvider *state = activeState(bench);
    QVERIFY(state);
    // Both choices differ from the state's starting values, so a reset at sign-out would be
    // noticed.
    state->setPeriod(SmartReportsProvider::thisWeek);
    state->setSection(Section::profit);
    QTRY_VERIFY(state->sectionData(Section::profit));
    const int revision = state->lastBranchRevision();

    bool out = false;
    bench.auth()->logout(bench.auth(), [&out] { out = true; });
    QTRY_VERIFY(out);
    // The state may turn inactive only after the logout callback, so this is awaited separately.
    QTRY_VERIFY(!state->isActive());
    QVERIFY(!state->overview());
    QVERIFY(!state->sectionData(Section::profit));
    QCOMPARE(state->period(), SmartReportsProvider::thisWeek);
    QCOMPARE(state->section(), Section::profit);
    // The branch revision last handled is kept through the sign-out as well.
    QCOMPARE(state->lastBranchRevision(), revision);

    // Counted before the second sign-in, so that the growth below belongs to it.
    const int profits = smartCount(bench, "profit");
    QVERIFY(activeState(bench));
    // No section is chosen again here; the remembered one has to be loaded by the refresh after
    // the sign-in.
    QTRY_VERIFY(smartCount(bench, "profit") > profits && state->sectionData(Section::profit));
    QCOMPARE(state->period(), SmartReportsProvider::thisWeek);
}

void TestSmartReportsProvider::compareNeedsAnAdministrator()
{
    DemoBench bench;
    DemoSignIn manager;
    // The user may view reports but is not given the administrator's permissions.
    manager.permissions = DemoBench::permissions(false, {QStringLiteral("view_reports")});
    SmartReportsProvider *state = activeState(bench, manager);
    QVERIFY(state);
    // The store does have several branches, so the refusal below comes from the user's rights and
    // not from the store's settings.
    QVERIFY(bench.branches()->multiBranchEnabled());
    QVERIFY(!state->canCompareBranches());
}

// As the test class is defined in this source file, its moc output has to be included here for the
// slots to be found.
QTEST_MAIN(TestSmartReportsProvider)
#include "tst_smartreportsprovider.moc"
