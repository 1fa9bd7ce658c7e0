/*
 * Exercises the branch scope of a signed-in terminal: which branch becomes current, which
 * parameters it adds to reads and writes, and how it reacts to reloads, selections, refusals and
 * sign-out. Scenario tests build a fresh Bench, set canned answers on its fake server, sign in and
 * then drive the provider. Answers come back through the event loop, so results are awaited with
 * the QTRY macros or a completion callback before they are checked. Scope changes are measured
 * with revision(), mostly as a difference from a value read just before the action. The remembered
 * branch lives in persistent settings, and the tests count on a new Bench starting without one.
 */
#include "branchtestbench.h"
#include "core/api/posapierror.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using Bench = BranchTestBench;

// Qt Test runs the private slots as tests, feeding a slot from the rows of the slot that has the
// same name plus _data.
class TestBranchProvider : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the environment is prepared before any
    // Bench is built.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_branchprovider")); }

    void friendlyError_data();
    void friendlyError();

    void resolvesCurrentBranch_data();
    void resolvesCurrentBranch();
    void nameFallsBackToOperationalThenDefault();
    void allBranchesViewScopesReadsNotWrites();
    void nonAdministratorNeverGetsAllBranches();
    void reloadingKeepsTheRememberedChoiceUnwritten();
    void selectingTheCurrentBranch();
    void selectingAnotherBranchRefreshesTheShift();
    void unlistedBranchIsRefused();
    void loadTurningMultiBranchOffEndsTheView();
    void failedLoadKeepsRecords();
    void signOutClearsAfterTheFrame();
    void answerArrivingAfterSignOutIsDropped();
};

// Rows pair an error with the exact sentence shown to the user. Together they fix the order of
// precedence between the server's own text and the built-in sentences for a status.
void TestBranchProvider::friendlyError_data()
{
    QTest::addColumn<PosApiError>("error");
    QTest::addColumn<QString>("expected");

    // Builds a request error, by default one that carries an HTTP status. The rows without an
    // answer pass their own kind and status 0.
    const auto answer
        = [](int status, const QJsonObject &body, PosErrorKind kind = PosErrorKind::errorStatus) {
              return PosApiError::requestError(kind, status, body, QStringLiteral("HTTP failure"));
          };
    const auto message = [](const QString &text) {
        return QJsonObject{{QStringLiteral("message"), text}};
    };

    // A type error shows its own text unchanged, even though the status here is a successful 200.
    QTest::addRow("type error") << PosApiError::typeError(200, QStringLiteral("not an object"))
                                << QStringLiteral("not an object");
    // For 401 the built-in sentence wins over whatever the server wrote; 404 and 500 below behave
    // the same way.
    QTest::addRow("401 ignores message") << answer(401, message(QStringLiteral("x")))
                                         << QStringLiteral("انتهت الجلسة — أعد تسجيل الدخول.");
    QTest::addRow("403 with message")
        << answer(403, message(QStringLiteral("فرع مقفل"))) << QStringLiteral("فرع مقفل");
    // An empty message counts as no message, so the built-in sentence for 403 takes its place.
    QTest::addRow("403 empty message") << answer(403, message(QString()))
                                       << QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع.");
    QTest::addRow("404") << answer(404, message(QStringLiteral("x")))
                         << QStringLiteral("العنصر غير موجود.");
    // Field errors come before the message: "m" is passed over, and of the two texts listed under
    // "code" the first is shown.
    QTest::addRow("422 first error text") << answer(
        422,
        QJsonObject{
            {QStringLiteral("message"), QStringLiteral("m")},
            {QStringLiteral("errors"),
             QJsonObject{{QStringLiteral("code"),
                          QJsonArray{QStringLiteral("الرمز مستخدم"), QStringLiteral("y")}}}}})
                                          << QStringLiteral("الرمز مستخدم");
    // The value under a field may be a bare string instead of a list, and is then used as it is.
    QTest::addRow("422 error not a list")
        << answer(422,
                  QJsonObject{{QStringLiteral("errors"),
                               QJsonObject{{QStringLiteral("name"), QStringLiteral("مطلوب")}}}})
        << QStringLiteral("مطلوب");
    // An empty errors object gives no text, so the choice moves on to the message.
    QTest::addRow("422 empty errors, message")
        << answer(422,
                  QJsonObject{{QStringLiteral("message"), QStringLiteral("m")},
                              {QStringLiteral("errors"), QJsonObject()}})
        << QStringLiteral("m");
    // With neither errors nor message, 422 ends at its built-in sentence.
    QTest::addRow("422 nothing") << answer(422, QJsonObject())
                                 << QStringLiteral("بيانات غير صالحة.");
    QTest::addRow("500") << answer(500, message(QStringLiteral("x")))
                         << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("409 with message")
        << answer(409, message(QStringLiteral("تعارض"))) << QStringLiteral("تعارض");
    // An empty line would be an error toast that says nothing.
    QTest::addRow("409 empty message")
        << answer(409, message(QString())) << QStringLiteral("حدث خطأ غير متوقع.");
    QTest::addRow("409 without message")
        << answer(409, QJsonObject()) << QStringLiteral("حدث خطأ غير متوقع.");
    // A message that is not a string is turned into text rather than dropped: the number 42 shows
    // as "42".
    QTest::addRow("409 numeric message")
        << answer(409, QJsonObject{{QStringLiteral("message"), 42}}) << QStringLiteral("42");
    // These three kinds share one sentence. The number of the kind goes into the row name so that
    // a failing row can be told apart.
    for (const PosErrorKind kind : {PosErrorKind::connectTimeout,
                                    PosErrorKind::receiveTimeout,
                                    PosErrorKind::connectionFailure}) {
        QTest::addRow("no answer, kind %d", int(kind))
            << answer(0, QJsonObject(), kind) << QStringLiteral("تعذر الاتصال بالخادم.");
    }
    // This error has status 0 like the rows above but gets the general sentence, so it is the kind
    // that decides, not the missing status.
    QTest::addRow("certificate refused")
        << answer(0, QJsonObject(), PosErrorKind::certificateRefused)
        << QStringLiteral("حدث خطأ غير متوقع.");
}

void TestBranchProvider::friendlyError()
{
    QFETCH(PosApiError, error);
    QFETCH(QString, expected);
    QCOMPARE(BranchProvider::friendlyError(error), expected);
}

// Rows give the listed branches, the remembered id, the operational branch sent by the server and
// the id that must come out. The order of choice is a single listed branch, then the remembered
// one, then the operational one, then the first in the list.
void TestBranchProvider::resolvesCurrentBranch_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<qint64>("saved"); // -1: nothing saved
    QTest::addColumn<QJsonValue>("operational");
    QTest::addColumn<qint64>("expected"); // -1: none

    const QJsonArray three{Bench::branch(1, QStringLiteral("أ")),
                           Bench::branch(2, QStringLiteral("ب")),
                           Bench::branch(3, QStringLiteral("ج"))};
    const QJsonObject op3 = Bench::branch(3, QStringLiteral("ج"));
    // Both 2 and 3 are listed; the remembered 2 is preferred to the operational 3.
    QTest::addRow("saved wins") << three << qint64(2) << QJsonValue(op3) << qint64(2);
    // Branch 9 is not in the list, so the operational branch 3 is taken.
    QTest::addRow("saved gone, operational") << three << qint64(9) << QJsonValue(op3) << qint64(3);
    // Neither 9 nor 8 is listed, which leaves the first entry, 1.
    QTest::addRow("operational gone, first")
        << three << qint64(9) << QJsonValue(Bench::branch(8, QStringLiteral("ح"))) << qint64(1);
    // The operational id arrives as the text "3" and still matches the listed number 3.
    QTest::addRow("nothing saved, operational as text")
        << three << qint64(-1)
        << QJsonValue(Bench::branch(QStringLiteral("3"), QStringLiteral("ج"))) << qint64(3);
    // With one branch there is nothing to choose: 5 is taken although 2 is remembered and 3 is
    // operational.
    QTest::addRow("single branch beats saved and operational")
        << QJsonArray{Bench::branch(5, QStringLiteral("د"))} << qint64(2) << QJsonValue(op3)
        << qint64(5);
    // The ids in the list are text here, while the remembered id is a number; "2" must match 2.
    QTest::addRow("text ids match the saved number")
        << QJsonArray{Bench::branch(QStringLiteral("1"), QStringLiteral("أ")),
                      Bench::branch(QStringLiteral("2"), QStringLiteral("ب"))}
        << qint64(2) << QJsonValue() << qint64(2);
    // 7.5 must not be cut down to the remembered 7, and "x" is no number. Falling back to the
    // first entry does not help either, since its id is unusable, so no branch is current.
    QTest::addRow("real and word ids never match")
        << QJsonArray{Bench::branch(7.5, QStringLiteral("أ")),
                      Bench::branch(QStringLiteral("x"), QStringLiteral("ب"))}
        << qint64(7) << QJsonValue() << qint64(-1);
    QTest::addRow("no branches") << QJsonArray() << qint64(2) << QJsonValue() << qint64(-1);
}

void TestBranchProvider::resolvesCurrentBranch()
{
    QFETCH(QJsonArray, items);
    QFETCH(qint64, saved);
    QFETCH(QJsonValue, operational);
    QFETCH(qint64, expected);

    Bench bench;
    // The branch has to be remembered before the load, because the load is what reads it. Rows
    // with -1 leave the settings without a choice.
    if (saved >= 0)
        Bench::saveBranch(saved);
    bench.answerBranches(items, true, operational);
    QVERIFY(bench.signInAndLoad(false));

    BranchProvider *scope = bench.branches();
    // An absent current branch is mapped to -1 to match the "none" of the expected column.
    QCOMPARE(scope->currentBranchId().value_or(-1), expected);
    // The first choice after a load is no change of scope; the multi-branch flag is.
    QCOMPARE(scope->revision(), 1);
    // The choice is remembered for the store; with no usable id the old value stays.
    QCOMPARE(Bench::savedBranch().toLongLong(), expected >= 0 ? expected : saved);
    // Signing in and waiting for the load must share a single request for the branches.
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), 1);
}

// Checks the two fallbacks for a listed branch that has an id but no name: first the name of the
// operational branch, then a fixed default.
void TestBranchProvider::nameFallsBackToOperationalThenDefault()
{
    Bench bench;
    bench.answerBranches(QJsonArray{QJsonObject{{QStringLiteral("id"), 4}}},
                         true,
                         Bench::branch(4, QStringLiteral("فرع الكرادة")));
    QVERIFY(bench.signInAndLoad(false));
    QCOMPARE(bench.branches()->currentBranchName(), QStringLiteral("فرع الكرادة"));

    // The same nameless branch, this time without an operational branch to lend its name.
    bench.answerBranches(QJsonArray{QJsonObject{{QStringLiteral("id"), 4}}}, true);
    bench.branches()->reload();
    // The reload is asynchronous; the operational branch disappearing shows that the second answer
    // has been taken in.
    QTRY_VERIFY(!bench.branches()->operationalBranch());
    QCOMPARE(bench.branches()->currentBranchName(), QStringLiteral("الفرع الرئيسي"));
}

void TestBranchProvider::allBranchesViewScopesReadsNotWrites()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true)); // the demo store: three branches, main is 1
    BranchProvider *scope = bench.branches();
    // The same object serves reads and writes as long as a single branch is in view.
    const QJsonObject branch1{{QStringLiteral("pos_pharmacy_branch_id"), 1}};
    QCOMPARE(scope->readQueryParams(), branch1);
    QCOMPARE(scope->writeBranchFields(), branch1);

    const int before = scope->revision();
    scope->setViewAllBranches(true);
    QVERIFY(scope->isAllBranchesMode());
    // In the all-branches view the flag replaces the branch id in reads, while writes below still
    // name branch 1, because a new record must belong to one branch.
    QCOMPARE(scope->readQueryParams(), (QJsonObject{{QStringLiteral("all_branches"), 1}}));
    // Also fixes how the flag is stored: as an integer, not as a boolean or a real number.
    QVERIFY(scope->readQueryParams().value(QStringLiteral("all_branches")).toVariant().typeId()
            == QMetaType::LongLong);
    QCOMPARE(scope->writeBranchFields(), branch1);
    QCOMPARE(scope->revision(), before + 1);

    // Asking again changes nothing; switching off is a change.
    scope->setViewAllBranches(true);
    QCOMPARE(scope->revision(), before + 1);
    scope->setViewAllBranches(false);
    QCOMPARE(scope->revision(), before + 2);
    QCOMPARE(scope->readQueryParams(), branch1);
}

// The view depends on the user as well as on the request for it, so a request left by an
// administrator must have no effect for the next user.
void TestBranchProvider::nonAdministratorNeverGetsAllBranches()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    scope->setViewAllBranches(true);
    QVERIFY(scope->isAllBranchesMode());

    // A cashier signs in at the same terminal while the view is still requested.
    QVERIFY(bench.signIn(false));
    // The reads fall back to the current branch without anyone switching the view off.
    QVERIFY(!scope->canViewAllBranches());
    QVERIFY(!scope->isAllBranchesMode());
    QCOMPARE(scope->readQueryParams(),
             (QJsonObject{{QStringLiteral("pos_pharmacy_branch_id"), 1}}));

    // Read after the second sign-in, so that only the refused request is measured.
    const int before = scope->revision();
    // A refusal sets an error text and leaves both the mode and the revision alone.
    scope->setViewAllBranches(true);
    QCOMPARE(scope->lastError().value_or(QString()),
             QStringLiteral("عرض كل الفروع متاح لمدير المتجر فقط."));
    QVERIFY(!scope->isAllBranchesMode());
    QCOMPARE(scope->revision(), before);
}

// The branches page reloads the scope each time it opens; each reload wrote the same choice
// back to the preferences file and waited for the disk, in the middle of the page's arrival.
void TestBranchProvider::reloadingKeepsTheRememberedChoiceUnwritten()
{
    Bench bench;
    Bench::saveBranch(2);
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    QCOMPARE(scope->currentBranchId(), std::optional<qint64>(2));
    // Writes are detected through the modification time of the file behind the default QSettings.
    const QString file = QSettings().fileName();
    // A time three days back makes any write show up, however coarse the clock of the file system
    // is.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-3);
    {
        // The file must be open for its time to be set, and the inner block closes it again before
        // the provider goes on.
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::ReadWrite));
        QVERIFY(settings.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    bool reloaded = false;
    scope->reload(this, [&reloaded] { reloaded = true; });
    QTRY_VERIFY(reloaded);
    QCOMPARE(scope->currentBranchId(), std::optional<qint64>(2));
    QCOMPARE(QFileInfo(file).lastModified(), longAgo);

    // Another branch is still remembered.
    std::optional<bool> result;
    // Branch 3 differs from the remembered 2, so this time the file has to be written.
    scope->selectBranch(3, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QCOMPARE(Bench::savedBranch().toLongLong(), 3);
    QVERIFY(QFileInfo(file).lastModified() != longAgo);
}

void TestBranchProvider::selectingTheCurrentBranch()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    // Drops the requests made by the sign-in, so the counts below start from zero.
    bench.server.clearRequests();
    const int before = scope->revision();
    QSignalSpy notified(scope, &BranchProvider::changed);

    std::optional<bool> result;
    // Branch 1 is already current: the call reports success without a request, a signal or a new
    // revision.
    scope->selectBranch(1, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(*result);
    QCOMPARE(scope->revision(), before);
    QCOMPARE(bench.server.requests().size(), 0);
    QCOMPARE(notified.count(), 0);

    // Inside the all-branches view the same id leaves the view and refreshes the shift.
    scope->setViewAllBranches(true);
    result.reset();
    scope->selectBranch(1, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(*result);
    QVERIFY(!scope->isAllBranchesMode());
    // Two steps from the starting value: one for entering the view and one for leaving it.
    QCOMPARE(scope->revision(), before + 2);
    QCOMPARE(bench.server.count("GET", QStringLiteral("shifts/current")), 1);
}

void TestBranchProvider::selectingAnotherBranchRefreshesTheShift()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(false));
    BranchProvider *scope = bench.branches();
    const QJsonObject shift{{QStringLiteral("id"), 77}, {QStringLiteral("opening_balance"), 5000}};
    // The answer is set before the selection, since selecting a branch is what asks for the shift.
    bench.server.on("GET", QStringLiteral("shifts/current"), FakeReply::ok(shift));
    const int before = scope->revision();

    std::optional<bool> result;
    scope->selectBranch(3, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(*result);
    QCOMPARE(scope->currentBranchId(), std::optional<qint64>(3));
    QCOMPARE(scope->currentBranchName(), QStringLiteral("فرع البصرة"));
    QCOMPARE(scope->revision(), before + 1);
    QCOMPARE(Bench::savedBranch().toLongLong(), 3);
    // Checked without waiting, so the callback may come only after the shift has been stored.
    QVERIFY(bench.auth()->hasOpenShift());
    QCOMPARE(bench.auth()->openShift(), shift);

    // A failed shift request leaves no open shift behind.
    bench.server.on(
        "GET", QStringLiteral("shifts/current"), FakeReply::error(500, QStringLiteral("x")));
    result.reset();
    // The selection itself still succeeds when the shift request fails: the result is true and the
    // revision moves on.
    scope->selectBranch(2, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(*result);
    QVERIFY(!bench.auth()->hasOpenShift());
    QCOMPARE(scope->revision(), before + 2);
}

// An id missing from the loaded list is refused with an error, and the current branch and the
// revision stay as they were.
void TestBranchProvider::unlistedBranchIsRefused()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    const int before = scope->revision();
    std::optional<bool> result;
    scope->selectBranch(99, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(!*result);
    QCOMPARE(scope->lastError().value_or(QString()),
             QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع."));
    QCOMPARE(scope->currentBranchId(), std::optional<qint64>(1));
    QCOMPARE(scope->revision(), before);

    // The next accepted choice forgets the refusal.
    result.reset();
    scope->selectBranch(2, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(!scope->lastError());
}

void TestBranchProvider::loadTurningMultiBranchOffEndsTheView()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    scope->setViewAllBranches(true);
    // Read after the view is switched on, so the step that follows belongs to the reload alone.
    const int before = scope->revision();

    // The last argument turns the multi-branch setting off, although two branches are still
    // listed.
    bench.answerBranches(
        QJsonArray{Bench::branch(1, QStringLiteral("أ")), Bench::branch(2, QStringLiteral("ب"))},
        false);
    bool done = false;
    scope->reload(this, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(!scope->multiBranchEnabled());
    QVERIFY(!scope->isAllBranchesMode());
    QVERIFY(!scope->showBranchSelector());
    // Losing the setting and losing the view at the same time count as one change of scope.
    QCOMPARE(scope->revision(), before + 1);

    // The same setting again is no change.
    done = false;
    scope->reload(this, [&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(scope->revision(), before + 1);
}

void TestBranchProvider::failedLoadKeepsRecords()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    const QList<QJsonObject> before = scope->items();
    QCOMPARE(before.size(), 3);

    // Four ways to fail: an HTTP error, a refusal in the body, a list whose entries are not
    // objects, and a page that is not JSON. The third also switches multi-branch off, which shows
    // that a bad list rejects the whole answer, setting included.
    const QList<FakeReply> failures{
        FakeReply::error(500, QStringLiteral("x")),
        FakeReply::json(QJsonObject{{QStringLiteral("status"), false}}),
        FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray{1, 2}},
                                  {QStringLiteral("multi_branch_enabled"), false}}),
        FakeReply::raw(200, "text/html", "<html></html>"),
    };
    for (const FakeReply &failure : failures) {
        // The queued answer serves one request, so each round of the loop meets its own failure.
        bench.server.enqueue("GET", QStringLiteral("branches"), failure);
        bool done = false;
        scope->reload(this, [&done] { done = true; });
        QTRY_VERIFY(done);
        // The state stays loaded and keeps the earlier records, so a passing fault does not empty
        // the screen.
        QVERIFY(scope->loaded());
        QVERIFY(!scope->loading());
        QCOMPARE(scope->items(), before);
        QVERIFY(scope->multiBranchEnabled());
    }
    // ensureLoaded after any finished load asks nothing more.
    const int asked = bench.server.count("GET", QStringLiteral("branches"));
    bool done = false;
    scope->ensureLoaded(this, [&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), asked);
}

// Sign-out empties the scope in a later step and not during the notification, so listeners still
// see the old records while they react to it.
void TestBranchProvider::signOutClearsAfterTheFrame()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    BranchProvider *scope = bench.branches();
    std::optional<bool> result;
    // A branch other than the default is chosen so that the return to it at the end proves
    // something.
    scope->selectBranch(2, this, [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    const int before = scope->revision();

    // Nothing is cleared inside the sign-in state's own notification, only after it.
    std::optional<bool> loadedWhenSignedOut;
    // Takes one reading, in the first notification that finds the user signed out; the second
    // condition keeps later ones from overwriting it.
    connect(bench.auth(), &AuthProvider::changed, this, [&] {
        if (!bench.auth()->isSignedIn() && !loadedWhenSignedOut)
            loadedWhenSignedOut = scope->loaded();
    });
    bench.auth()->logout();
    QTRY_VERIFY(loadedWhenSignedOut.has_value());
    QVERIFY(*loadedWhenSignedOut);
    // The clearing is deferred, so it has to be awaited; it counts as one change of scope.
    QTRY_COMPARE(scope->revision(), before + 1);
    QVERIFY(scope->items().isEmpty());
    QVERIFY(!scope->loaded());
    QVERIFY(!scope->multiBranchEnabled());
    QVERIFY(!scope->currentBranchId());
    // The remembered branch outlives the session, which is what lets the next sign-in return to
    // it.
    QCOMPARE(Bench::savedBranch().toLongLong(), 2);

    // The next sign-in loads again and returns to the saved branch.
    QVERIFY(bench.signInAndLoad(false));
    QCOMPARE(scope->currentBranchId(), std::optional<qint64>(2));
}

void TestBranchProvider::answerArrivingAfterSignOutIsDropped()
{
    Bench bench;
    // The delay keeps the answer on its way long enough for the sign-out to overtake it.
    bench.server.on(
        "GET",
        QStringLiteral("branches"),
        FakeReply::ok(DemoBackOffice::fixture(QStringLiteral("branches.json"))).delayed(400));
    // Signs in without waiting for the branches, since the load has to be still running at the
    // logout.
    QVERIFY(bench.signIn(true));
    BranchProvider *scope = bench.branches();
    QTRY_VERIFY(scope->loading());

    bench.auth()->logout();
    QTRY_VERIFY(!scope->loading());
    // The late answer arrives.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("branches")));
    QVERIFY(scope->items().isEmpty());
    QVERIFY(!scope->loaded());
}

// Supplies main() with an application object; the moc file is included because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestBranchProvider)
#include "tst_branchprovider.moc"
