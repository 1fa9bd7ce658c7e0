/*
 * Drives the branch chip, the active-branch banner and the picker sheet against a scripted server
 * and checks what a user would see. A test builds a Bench, signs in, then builds a Frame over the
 * bench's registry; taps go through the chip, and the outcome is read from the label, banner,
 * toast and branches object. Answers for the first load must be scripted before the sign-in.
 * Results arrive through the event loop, so QTRY_ checks wait for the first effect and plain
 * checks then read what changed with it.
 */
#include "branchtestbench.h"
#include "features/branch/branchactivebanner.h"
#include "features/branch/branchpickerentry.h"
#include "features/branch/branchpickersheet.h"
#include "features/branch/branchselectorchip.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/postoast.h"
#include "testenvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>

using Bench = BranchTestBench;

namespace {

// The top of a shell: the chip over the banner, in a window of its own.
struct Frame
{
    // The window is a member and parents both widgets, so destroying the frame deletes them and
    // the raw pointers need no cleanup. Tests declare the Bench first, so the registry outlives
    // the frame.
    explicit Frame(PosRegistry *registry)
    {
        auto *column = new QVBoxLayout(&window);
        chip = new BranchSelectorChip(registry->branches(), &window);
        banner = new BranchActiveBanner(registry->branches(), &window);
        column->addWidget(chip);
        column->addWidget(banner);
        column->addStretch(1);
        window.resize(700, 500);
        // Children of a hidden window report isVisible() as false, so the visibility checks mean
        // something only once this has run.
        window.show();
    }

    // The search covers the window's descendants, so null means that no sheet hangs under it at
    // this moment.
    BranchPickerSheet *sheet() const { return window.findChild<BranchPickerSheet *>(); }

    // Taps the chip and returns the sheet it opened (none when it did not react).
    BranchPickerSheet *openPicker()
    {
        // The lookup follows the click without a wait, so the chip has to create the sheet inside
        // its click handling and return without blocking.
        QTest::mouseClick(chip, Qt::LeftButton);
        return sheet();
    }

    QString toast() const
    {
        // With no toast showing, the result is a null string, which the dismissal test compares
        // with QString().
        const PosToast *current = PosFeedback::currentToast(chip);
        return current ? current->message() : QString();
    }

    QWidget window;
    BranchSelectorChip *chip;
    BranchActiveBanner *banner;
};

BranchPickerEntry *entryTitled(BranchPickerSheet *sheet, const QString &title)
{
    // The const copy keeps the range-for from detaching the list.
    const QList<BranchPickerEntry *> entries = sheet->entries();
    for (BranchPickerEntry *entry : entries) {
        // The whole title must match and the first hit wins, so titles used for lookup have to be
        // distinct.
        if (entry->title() == title)
            return entry;
    }
    return nullptr;
}

} // namespace

class TestBranchViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_branchviews")); }

    void takeNoRoomUntilLoadedWithMultiBranch();
    void oneBranchStore_data();
    void oneBranchStore();
    void pickerListsTheScope();
    void choosingTheCurrentBranchSendsNothing();
    void choosingABranchLeavesTheAllBranchesView();
    void refusedChoiceShowsTheRefusal();
    void dismissingChangesNothing();
};

void TestBranchViews::takeNoRoomUntilLoadedWithMultiBranch()
{
    Bench bench;
    // The 200 ms delay holds the loading state open long enough to be observed before the list
    // arrives.
    bench.server.on(
        "GET",
        QStringLiteral("branches"),
        FakeReply::ok(DemoBackOffice::fixture(QStringLiteral("branches.json"))).delayed(200));
    // Plain signIn() here, not signInAndLoad() as in the other tests: the list must still be on
    // its way when the frame is built.
    QVERIFY(bench.signIn(true));
    Frame frame(bench.registry.get());
    QTRY_VERIFY(bench.branches()->loading());
    QVERIFY(!frame.chip->isVisible());
    QVERIFY(!frame.banner->isVisible());

    // Once the chip shows, the banner and both texts are read without waiting, so the two widgets
    // must update in the same pass.
    QTRY_VERIFY(frame.chip->isVisible());
    QVERIFY(frame.banner->isVisible());
    QCOMPARE(frame.chip->label(), QStringLiteral("الفرع الرئيسي - المنصور"));
    QCOMPARE(frame.banner->text(), QStringLiteral("أنت تعمل حالياً في: الفرع الرئيسي - المنصور"));

    // The store's setting going off hides both again.
    bench.server.on("GET",
                    QStringLiteral("branches"),
                    FakeReply::ok(DemoBackOffice::fixture(QStringLiteral("branches-single.json"))));
    // The answer registered just above replaces the delayed one for the same route, and only a new
    // load picks it up.
    bench.branches()->reload();
    QTRY_VERIFY(!frame.chip->isVisible());
    QVERIFY(!frame.banner->isVisible());
    QCOMPARE(frame.chip->height() > 0 && frame.chip->isVisible(), false);
}

void TestBranchViews::oneBranchStore_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addRow("cashier") << false;
    QTest::addRow("administrator") << true;
}

void TestBranchViews::oneBranchStore()
{
    // The flag is both the input to the sign-in and the expected answer to whether the chip opens
    // anything.
    QFETCH(bool, administrator);
    Bench bench;
    bench.answerBranches(
        QJsonArray{Bench::branch(5, QStringLiteral("فرع الكرادة"), QStringLiteral("KRD"))});
    QVERIFY(bench.signInAndLoad(administrator));
    Frame frame(bench.registry.get());
    QTRY_VERIFY(frame.chip->isVisible());
    QCOMPARE(frame.chip->label(), QStringLiteral("فرع الكرادة"));
    // Only someone who may view all branches has anything to choose.
    QCOMPARE(frame.chip->reactsToTap(), administrator);

    BranchPickerSheet *sheet = frame.openPicker();
    QCOMPARE(sheet != nullptr, administrator);
    // Only the cashier row leaves here; a missing sheet for the administrator has already failed
    // the comparison above.
    if (!sheet)
        return;
    // One branch plus the all-branches entry makes two, with the latter at index 0.
    QCOMPARE(sheet->entries().size(), 2);
    QCOMPARE(sheet->entries().at(0)->title(), QStringLiteral("كل الفروع"));
    QCOMPARE(sheet->entries().at(1)->title(), QStringLiteral("فرع الكرادة"));

    // Choosing all branches: the info toast, the chip and the banner follow.
    QTest::mouseClick(sheet->entries().at(0), Qt::LeftButton);
    QTRY_COMPARE(frame.toast(), QStringLiteral("عرض كل الفروع (قراءة فقط)"));
    QVERIFY(bench.branches()->isAllBranchesMode());
    QTRY_COMPARE(frame.chip->label(), QStringLiteral("كل الفروع"));
    QCOMPARE(frame.banner->text(), QStringLiteral("أنت تعرض حالياً: كل الفروع"));
}

void TestBranchViews::pickerListsTheScope()
{
    Bench bench;
    // The records differ in form: ids as number and as text, a missing name, a missing code, and
    // is_main as true and as 1.
    bench.answerBranches(QJsonArray{
        QJsonObject{{QStringLiteral("id"), 1},
                    {QStringLiteral("name"), QStringLiteral("الرئيسي")},
                    {QStringLiteral("code"), QStringLiteral("MAN")},
                    {QStringLiteral("is_main"), true}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("2")},
                    {QStringLiteral("code"), QStringLiteral("KRD")}},
        QJsonObject{{QStringLiteral("id"), 3},
                    {QStringLiteral("name"), QStringLiteral("فرع البصرة")},
                    {QStringLiteral("is_main"), 1}},
    });
    // Saved before the sign-in so that loading settles on branch 2 instead of the main record, 1.
    Bench::saveBranch(2);
    QVERIFY(bench.signInAndLoad(false));
    Frame frame(bench.registry.get());
    QTRY_VERIFY(frame.chip->isVisible());
    QCOMPARE(frame.chip->label(), QStringLiteral("الفرع الرئيسي")); // the chosen record has no name

    BranchPickerSheet *sheet = frame.openPicker();
    QVERIFY(sheet);
    const QList<BranchPickerEntry *> entries = sheet->entries();
    // No all-branches entry for a cashier; every record, in order.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->title(), QStringLiteral("الرئيسي"));
    QCOMPARE(entries.at(0)->subtitle(), QStringLiteral("MAN"));
    // The same nameless record reads differently here than on the chip: each place has its own
    // fallback text.
    QCOMPARE(entries.at(1)->title(), QStringLiteral("فرع"));
    QCOMPARE(entries.at(2)->subtitle(), QString());
    // The current branch, whose id came as text, carries the mark.
    QCOMPARE(entries.at(0)->isMarked(), false);
    QCOMPARE(entries.at(1)->isMarked(), true);
    QCOMPARE(entries.at(2)->isMarked(), false);
    sheet->reject();
}

void TestBranchViews::choosingTheCurrentBranchSendsNothing()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(false));
    Frame frame(bench.registry.get());
    QTRY_VERIFY(frame.chip->isVisible());
    // Drops the requests made by signing in and loading, so the final count of 0 covers only the
    // choice.
    bench.server.clearRequests();

    BranchPickerSheet *sheet = frame.openPicker();
    QVERIFY(sheet);
    QTest::mouseClick(entryTitled(sheet, QStringLiteral("الفرع الرئيسي - المنصور")),
                      Qt::LeftButton);
    QTRY_COMPARE(frame.toast(), QStringLiteral("تم التبديل إلى: الفرع الرئيسي - المنصور"));
    QCOMPARE(PosFeedback::currentToast(frame.chip)->kind(), PosToastKind::success);
    QCOMPARE(bench.server.requests().size(), 0);
}

void TestBranchViews::choosingABranchLeavesTheAllBranchesView()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    Frame frame(bench.registry.get());
    // Set on the branches object, not through the sheet, so the chip must follow the state itself.
    bench.branches()->setViewAllBranches(true);
    QTRY_COMPARE(frame.chip->label(), QStringLiteral("كل الفروع"));

    BranchPickerSheet *sheet = frame.openPicker();
    QVERIFY(sheet);
    // While the mode is on, the mark sits on the all-branches entry and not on a branch.
    QVERIFY(entryTitled(sheet, QStringLiteral("كل الفروع"))->isMarked());
    QVERIFY(!entryTitled(sheet, QStringLiteral("الفرع الرئيسي - المنصور"))->isMarked());
    QTest::mouseClick(entryTitled(sheet, QStringLiteral("فرع الكرادة")), Qt::LeftButton);

    QTRY_COMPARE(frame.toast(), QStringLiteral("تم التبديل إلى: فرع الكرادة"));
    QVERIFY(!bench.branches()->isAllBranchesMode());
    QTRY_COMPARE(frame.chip->label(), QStringLiteral("فرع الكرادة"));
    QCOMPARE(frame.banner->text(), QStringLiteral("أنت تعمل حالياً في: فرع الكرادة"));
    // This test clears no requests, so a second shift request from the mode change or the switch
    // would break the count.
    QCOMPARE(bench.server.count("GET", QStringLiteral("shifts/current")), 1);
}

void TestBranchViews::refusedChoiceShowsTheRefusal()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    Frame frame(bench.registry.get());
    QTRY_VERIFY(frame.chip->isVisible());
    BranchPickerSheet *sheet = frame.openPicker();
    QVERIFY(sheet);

    // The branch leaves the list while the sheet is open.
    bench.answerBranches(QJsonArray{Bench::branch(1, QStringLiteral("الفرع الرئيسي - المنصور")),
                                    Bench::branch(2, QStringLiteral("فرع الكرادة"))});
    bool reloaded = false;
    // The click must wait for this callback; before it, the branch would still be in the list and
    // the choice could succeed.
    bench.branches()->reload(this, [&reloaded] { reloaded = true; });
    QTRY_VERIFY(reloaded);
    // The open sheet still offers the third branch, although the reloaded list holds only ids 1
    // and 2.
    QTest::mouseClick(entryTitled(sheet, QStringLiteral("فرع البصرة")), Qt::LeftButton);

    QTRY_COMPARE(frame.toast(), QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع."));
    QCOMPARE(PosFeedback::currentToast(frame.chip)->kind(), PosToastKind::error);
    QCOMPARE(bench.branches()->currentBranchId(), std::optional<qint64>(1));
}

void TestBranchViews::dismissingChangesNothing()
{
    Bench bench;
    QVERIFY(bench.signInAndLoad(true));
    Frame frame(bench.registry.get());
    QTRY_VERIFY(frame.chip->isVisible());
    // Read before the sheet opens, so opening it must leave the revision alone as well as
    // dismissing it.
    const int revision = bench.branches()->revision();

    BranchPickerSheet *sheet = frame.openPicker();
    QVERIFY(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!frame.sheet());
    // Gives a late toast or queued change 50 ms to appear; without it the two checks for nothing
    // could pass too early.
    QTest::qWait(50);
    QCOMPARE(bench.branches()->revision(), revision);
    QCOMPARE(frame.toast(), QString());
}

// The class with Q_OBJECT lives in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestBranchViews)
#include "tst_branchviews.moc"
