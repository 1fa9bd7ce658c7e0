#include "app/shell/posshell.h"
#include "app/shell/shellpages.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebarentry.h"
#include "features/about/aboutscreen.h"
#include "features/inventory/inventoryscreen.h"
#include "features/pos/posscreen.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/topactions.h"
#include "features/stock/inventorycountscreen.h"
#include "posfind.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/pospagetransition.h"
#include "shared/widgets/postoast.h"
#include "shelltestbench.h"
#include "state/branchprovider.h"
#include "state/openshellpagenotification.h"
#include "state/systemstatusprovider.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QStringList kAllLabels{
    QStringLiteral("لوحة التحكم"),
    QStringLiteral("نقطة البيع"),
    QStringLiteral("استلام المشتريات"),
    QStringLiteral("إدارة الموردين"),
    QStringLiteral("المخزون"),
    QStringLiteral("تحويل بين الفروع"),
    QStringLiteral("الفروع"),
    QStringLiteral("جرد المخزون"),
    QStringLiteral("المرتجعات"),
    QStringLiteral("العملاء"),
    QStringLiteral("الذمم"),
    QStringLiteral("متجر الإضافات"),
    QStringLiteral("الموظفون"),
    QStringLiteral("التقارير"),
    QStringLiteral("التقارير الذكية"),
    QStringLiteral("سجل التدقيق"),
    QStringLiteral("الإعدادات"),
    QStringLiteral("حول البرنامج"),
};

QStringList labelsOf(const QList<NavItem> &items)
{
    QStringList labels;
    for (const NavItem &item : items)
        labels.append(item.label);
    return labels;
}

// What the window shows over `widget`, as painted into its backing store.
QImage shownOver(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of a sample of the pixels in which `image` differs from both `a` and `b`.
double shareUnlike(const QImage &image, const QImage &a, const QImage &b)
{
    int unlike = 0;
    int seen = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            const QRgb pixel = image.pixel(x, y);
            unlike += pixel != a.pixel(x, y) && pixel != b.pixel(x, y) ? 1 : 0;
            ++seen;
        }
    }
    return seen ? double(unlike) / seen : 0;
}

// Counts the paints of the widgets of one object name, wherever they are.
class PaintCount : public QObject
{
public:
    explicit PaintCount(const QString &objectName)
        : m_name(objectName)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_name)
            ++count;
        return false;
    }

private:
    QString m_name;
};

QStringList without(QStringList labels, const QStringList &gone)
{
    for (const QString &label : gone)
        labels.removeAll(label);
    return labels;
}

} // namespace

class TestPosShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posshell")); }
    void init();
    void cleanup();

    void entriesFollowRights_data();
    void entriesFollowRights();
    void multiBranchOnKeepsTheOpenPageByLabel();
    void multiBranchOffFallsBackToTheFirstEntryAfterTheFrame();
    void scopeChangesRecreateThePageButOtherRebuildsDoNot();
    void firstPageIsMadeOnceTheScopeHasLoaded();
    void scanTypedBeforeTheFirstPageReachesIt();
    void scanTypedRightAfterTheCheckoutIsAskedForReachesIt_data();
    void scanTypedRightAfterTheCheckoutIsAskedForReachesIt();
    void sideBarSelectsByPosition();
    void openPageNotification_data();
    void openPageNotification();
    void sideBarFollowsTheWindowUntilToggled_data();
    void sideBarFollowsTheWindowUntilToggled();
    void signingOutWarnsThenSignsOut();
    void everyPageChangeIsSeenOnScreen_data();
    void everyPageChangeIsSeenOnScreen();
    void aClickShowsTheChangeBeforeThePageIsMade();
    void onlyTheLastPageAskedForIsMade();

private:
    // Signs in, builds the shell in a window of `width` and waits for the branch scope.
    PosShell *start(const QJsonObject &permissions, bool multiBranch, int width = 1400);
    static QStringList shownEntries(PosShell *shell);

    std::unique_ptr<ShellTestBench> m_bench;
    std::unique_ptr<PosShell> m_shell;
};

void TestPosShell::init()
{
    m_bench = std::make_unique<ShellTestBench>();
}

void TestPosShell::cleanup()
{
    m_shell.reset();
    m_bench.reset();
}

PosShell *TestPosShell::start(const QJsonObject &permissions, bool multiBranch, int width)
{
    m_bench->answerMultiBranch(multiBranch);
    DemoSignIn who;
    who.permissions = permissions;
    if (!m_bench->signIn(who))
        return nullptr;
    m_shell = std::make_unique<PosShell>(m_bench->registry.get(), PosShellOptions{0});
    m_shell->resize(width, 800);
    m_shell->show();
    if (!m_bench->waitForBranches())
        return nullptr;
    // The first page is made after the workspace's first frame.
    if (!QTest::qWaitFor([this] { return m_shell->currentPage() != nullptr; }))
        return nullptr;
    return m_shell.get();
}

QStringList TestPosShell::shownEntries(PosShell *shell)
{
    QStringList labels;
    const QList<SidebarEntry *> entries = PosFind::child<Sidebar>(shell, "shellSidebar")->entries();
    for (SidebarEntry *entry : entries)
        labels.append(entry->label());
    return labels;
}

void TestPosShell::entriesFollowRights_data()
{
    QTest::addColumn<QJsonObject>("permissions");
    QTest::addColumn<bool>("multiBranch");
    QTest::addColumn<QStringList>("expected");

    const QStringList multiBranchOnly{QStringLiteral("تحويل بين الفروع"), QStringLiteral("الفروع")};
    QTest::addRow("administrator, multi-branch")
        << DemoBench::permissions(true, {}) << true << kAllLabels;
    QTest::addRow("administrator, one branch")
        << DemoBench::permissions(true, {}) << false << without(kAllLabels, multiBranchOnly);
    QTest::addRow("no keys") << DemoBench::permissions(false, {}) << true
                             << QStringList{QStringLiteral("حول البرنامج")};
    // Transfers need the key and the setting; the branches page needs the administrator.
    QTest::addRow("stock keeper, multi-branch") << DemoBench::permissions(
        false, {QStringLiteral("inventory"), QStringLiteral("inventory_count")})
                                                << true
                                                << QStringList{QStringLiteral("المخزون"),
                                                               QStringLiteral("تحويل بين الفروع"),
                                                               QStringLiteral("جرد المخزون"),
                                                               QStringLiteral("حول البرنامج")};
    // Only the boolean true grants; "addons" is tested by the shell though it is not listed.
    QJsonObject loose = DemoBench::permissions(false, {QStringLiteral("addons")});
    loose.insert(QStringLiteral("pos"), QStringLiteral("true"));
    loose.insert(QStringLiteral("customers"), 1);
    QTest::addRow("only true grants")
        << loose << false
        << QStringList{QStringLiteral("متجر الإضافات"), QStringLiteral("حول البرنامج")};
}

void TestPosShell::entriesFollowRights()
{
    QFETCH(QJsonObject, permissions);
    QFETCH(bool, multiBranch);
    QFETCH(QStringList, expected);

    PosShell *shell = start(permissions, multiBranch);
    QVERIFY(shell);
    QCOMPARE(labelsOf(shell->items()), expected);
    QCOMPARE(shownEntries(shell), expected);
    // The first permitted page opens at once.
    QCOMPARE(shell->currentLabel(), expected.first());
    QCOMPARE(shell->currentPosition(), 0);
    // Every page has landed: the first one opens as its own screen.
    QVERIFY(shell->currentPage());
    if (expected.first() == ShellPages::inventory())
        QVERIFY(qobject_cast<InventoryScreen *>(shell->currentPage()));
    if (expected.first() == ShellPages::about())
        QVERIFY(qobject_cast<AboutScreen *>(shell->currentPage()));
}

void TestPosShell::multiBranchOnKeepsTheOpenPageByLabel()
{
    PosShell *shell = start(DemoBench::permissions(true, {}), false);
    QVERIFY(shell);
    QVERIFY(shell->openPage(ShellPages::inventoryCount()));
    QCOMPARE(shell->currentPosition(), 5);
    QTRY_VERIFY(qobject_cast<InventoryCountScreen *>(shell->currentPage()));
    QWidget *before = shell->currentPage();
    QSignalSpy created(shell, &PosShell::pageCreated);

    m_bench->answerMultiBranch(true);
    m_bench->branches()->reload();
    QTRY_VERIFY(m_bench->branches()->multiBranchEnabled());
    QTRY_COMPARE(created.count(), 1);

    // Two entries came in before it: the same page, at its new position, made afresh.
    QCOMPARE(shell->currentLabel(), ShellPages::inventoryCount());
    QCOMPARE(shell->currentPosition(), 7);
    QVERIFY(shell->currentPage() != before);
    QVERIFY(qobject_cast<InventoryCountScreen *>(shell->currentPage()));
    QCOMPARE(PosFind::child<Sidebar>(shell, "shellSidebar")->entries().at(7)->isSelected(), true);
}

void TestPosShell::multiBranchOffFallsBackToTheFirstEntryAfterTheFrame()
{
    PosShell *shell = start(DemoBench::permissions(true, {}), true);
    QVERIFY(shell);
    QVERIFY(shell->openPage(ShellPages::transfers()));

    // What the shell remembered when the first entry came in.
    std::optional<QString> rememberedThen;
    connect(shell, &PosShell::pageCreated, this, [&](QWidget *, const QString &label) {
        // The reload may change the scope twice (the setting, then the list): the first counts.
        if (label == ShellPages::dashboard() && !rememberedThen)
            rememberedThen = shell->rememberedLabel();
    });
    m_bench->answerMultiBranch(false);
    m_bench->branches()->reload();
    QTRY_COMPARE(shell->currentLabel(), ShellPages::dashboard());
    QCOMPARE(shell->currentPosition(), 0);
    QCOMPARE(rememberedThen, std::optional<QString>(ShellPages::transfers()));
    QTRY_COMPARE(shell->rememberedLabel(), std::optional<QString>(ShellPages::dashboard()));
    QCOMPARE(shell->rememberedIndex(), 0);
    QCOMPARE(shell->currentLabel(), ShellPages::dashboard());
}

void TestPosShell::scopeChangesRecreateThePageButOtherRebuildsDoNot()
{
    PosShell *shell = start(DemoBench::permissions(true, {}), true);
    QVERIFY(shell);
    QVERIFY(shell->openPage(ShellPages::checkout()));
    QTRY_VERIFY(qobject_cast<PosScreen *>(shell->currentPage()));
    QWidget *page = shell->currentPage();
    QSignalSpy created(shell, &PosShell::pageCreated);

    // A whole status poll (two notifications), a change of the sign-in state and a closed
    // banner rebuild the shell without touching the page.
    SystemStatusProvider *status = m_bench->registry->systemStatus();
    bool polled = false;
    status->refresh([&polled] { polled = true; });
    QTRY_VERIFY(polled);
    m_bench->auth()->setOpenShift(QJsonObject{{QStringLiteral("opening_balance"), 100}});
    status->clearBanner();
    QCoreApplication::processEvents();
    QCOMPARE(created.count(), 0);
    QCOMPARE(shell->currentPage(), page);

    bool switched = false;
    m_bench->branches()->selectBranch(2, this, [&switched](bool ok) { switched = ok; });
    QTRY_VERIFY(switched);
    QTRY_COMPARE(created.count(), 1);
    QVERIFY(shell->pageKey().endsWith(QStringLiteral("-2-false")));

    bool allShown = false;
    m_bench->branches()->setViewAllBranches(true, this, [&allShown] { allShown = true; });
    QTRY_VERIFY(allShown);
    QTRY_COMPARE(created.count(), 2);
    QVERIFY(shell->pageKey().endsWith(QStringLiteral("-true")));
    QCOMPARE(shell->currentLabel(), ShellPages::checkout());
}

void TestPosShell::firstPageIsMadeOnceTheScopeHasLoaded()
{
    // Signed in, the branch scope still loading: a checkout made now would be made afresh
    // when the branches come, and a scan or a resumed invoice begun in it lost with it.
    m_bench->answerMultiBranch(true);
    DemoSignIn who;
    who.permissions = DemoBench::permissions(false, {QStringLiteral("pos")});
    QVERIFY(m_bench->signIn(who));
    m_shell = std::make_unique<PosShell>(m_bench->registry.get(), PosShellOptions{0});
    QList<bool> madeWithScope;
    connect(m_shell.get(), &PosShell::pageCreated, this, [this, &madeWithScope] {
        madeWithScope.append(m_bench->branches()->loaded());
    });
    // Nor inside the scope's answer: the workspace's frame comes first, then the page.
    std::optional<bool> madeInTheAnswer;
    connect(m_bench->branches(), &BranchProvider::changed, this, [this, &madeInTheAnswer] {
        if (m_bench->branches()->loaded() && !madeInTheAnswer)
            madeInTheAnswer = m_shell->currentPage() != nullptr;
    });
    m_shell->resize(1400, 800);
    m_shell->show();
    QVERIFY(m_bench->waitForBranches());
    QTRY_VERIFY(m_shell->currentPage());
    QCOMPARE(madeWithScope, QList<bool>{true});
    QCOMPARE(madeInTheAnswer, std::optional<bool>(false));
    // Made for the scope the answer settled: the branch and the multi-branch revision.
    QCOMPARE(m_shell->pageKey(),
             QStringLiteral("page-0-%1-b%2-%3-false")
                 .arg(ShellPages::checkout(),
                      QString::number(m_bench->branches()->revision()),
                      QString::number(*m_bench->branches()->currentBranchId())));
}

void TestPosShell::scanTypedBeforeTheFirstPageReachesIt()
{
    // A scan right after the sign-in, while the scope loads and no widget has the focus: the
    // keys go to the window, and the checkout gets them once it is there.
    DemoSignIn who;
    who.permissions = DemoBench::permissions(false, {QStringLiteral("pos")});
    QVERIFY(m_bench->signIn(who));
    m_shell = std::make_unique<PosShell>(m_bench->registry.get(), PosShellOptions{0});
    m_shell->resize(1400, 800);
    m_shell->show();
    QVERIFY(!m_shell->currentPage());
    QVERIFY(!m_shell->focusWidget());
    QTest::keyClicks(m_shell.get(), QStringLiteral("6291041500213"));
    QTest::keyClick(m_shell.get(), Qt::Key_Return);

    PosScreen *checkout = nullptr;
    QTRY_VERIFY((checkout = qobject_cast<PosScreen *>(m_shell->currentPage())));
    QTRY_COMPARE(checkout->state()->cart().size(), 1);
    QCOMPARE(checkout->state()->cart().first().productId, 101);
    const QList<RecordedRequest> searches
        = m_bench->server.requests("GET", QStringLiteral("inventory/search"));
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().queryValue(QStringLiteral("q")), QStringLiteral("6291041500213"));
    // Typed keys are handed over once: the field holds nothing more.
    QCOMPARE(PosFind::child<TopActions>(checkout, "posTopActions")->searchEdit()->text(),
             QString());
}

void TestPosShell::scanTypedRightAfterTheCheckoutIsAskedForReachesIt_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("focusInPage");
    QTest::addRow("from a page whose field has the focus") << ShellPages::customers() << true;
    QTest::addRow("from a page without focus") << ShellPages::about() << false;
}

// The cashier taps the checkout in the side bar and scans at once, while the page is still
// arriving (made in passes after the change's first frame): every key reaches its search
// field, in order, and none the page left behind.
void TestPosShell::scanTypedRightAfterTheCheckoutIsAskedForReachesIt()
{
    QFETCH(QString, from);
    QFETCH(bool, focusInPage);
    PosShell *shell = start(
        DemoBench::permissions(false, {QStringLiteral("pos"), QStringLiteral("customers")}), false);
    QVERIFY(shell);
    QVERIFY(QTest::qWaitForWindowActive(shell));
    QSignalSpy created(shell, &PosShell::pageCreated);
    QVERIFY(shell->openPage(from));
    QTRY_COMPARE(created.count(), 1);
    auto *pages = shell->findChild<PosPageTransition *>();
    QTRY_VERIFY(!pages->isTransitioning());
    QLineEdit *left = shell->currentPage()->findChild<QLineEdit *>();
    if (focusInPage) {
        QVERIFY(left);
        left->setFocus();
        QTRY_COMPARE(shell->focusWidget(), left);
    } else {
        QTRY_VERIFY(!shell->focusWidget());
    }

    const int checkout = int(labelsOf(shell->items()).indexOf(ShellPages::checkout()));
    SidebarEntry *entry = PosFind::child<Sidebar>(shell, "shellSidebar")->entries().at(checkout);
    QTest::mouseClick(entry, Qt::LeftButton);
    // As the keyboard sends them: to the window, which hands them to its focus widget.
    const QString barcode = QStringLiteral("6291041500213");
    for (const QChar digit : barcode)
        QTest::keyClick(shell->windowHandle(), digit.toLatin1());
    QTest::keyClick(shell->windowHandle(), Qt::Key_Return);

    PosScreen *screen = nullptr;
    QTRY_VERIFY((screen = qobject_cast<PosScreen *>(shell->currentPage())));
    QTRY_COMPARE(screen->state()->cart().size(), 1);
    QCOMPARE(screen->state()->cart().first().productId, 101);
    const QList<RecordedRequest> searches
        = m_bench->server.requests("GET", QStringLiteral("inventory/search"));
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().queryValue(QStringLiteral("q")), barcode);
    QCOMPARE(PosFind::child<TopActions>(screen, "posTopActions")->searchEdit()->text(), QString());
}

void TestPosShell::sideBarSelectsByPosition()
{
    PosShell *shell = start(
        DemoBench::permissions(false, {QStringLiteral("pos"), QStringLiteral("customers")}), false);
    QVERIFY(shell);
    QSignalSpy created(shell, &PosShell::pageCreated);
    const QList<SidebarEntry *> entries = PosFind::child<Sidebar>(shell, "shellSidebar")->entries();
    QCOMPARE(entries.size(), 4);

    QTest::mouseClick(entries.at(2), Qt::LeftButton);
    QCOMPARE(shell->currentLabel(), QStringLiteral("الذمم"));
    QTRY_COMPARE(created.count(), 1);
    QVERIFY(entries.at(2)->isSelected());
    QVERIFY(!entries.at(0)->isSelected());

    // A tap on the open entry does nothing.
    QTest::mouseClick(entries.at(2), Qt::LeftButton);
    QCOMPARE(created.count(), 1);
}

void TestPosShell::openPageNotification_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("handled");

    QTest::addRow("branches, administrator") << true << ShellPages::branches() << true;
    QTest::addRow("branches, employee") << false << ShellPages::branches() << false;
    QTest::addRow("smart reports, employee with reports")
        << false << ShellPages::smartReports() << true;
    QTest::addRow("unknown label") << true << QStringLiteral("صفحة غير موجودة") << false;
}

void TestPosShell::openPageNotification()
{
    QFETCH(bool, administrator);
    QFETCH(QString, label);
    QFETCH(bool, handled);

    PosShell *shell
        = start(DemoBench::permissions(administrator,
                                       {QStringLiteral("pos"), QStringLiteral("view_reports")}),
                true);
    QVERIFY(shell);
    const QString before = shell->currentLabel();
    QSignalSpy created(shell, &PosShell::pageCreated);

    // Sent from inside the current page, as a screen would.
    auto *child = new QWidget(shell->currentPage());
    QCOMPARE(OpenShellPageNotification::dispatch(child, label), handled);
    QCOMPARE(shell->currentLabel(), handled ? label : before);
    QTRY_COMPARE(created.count(), handled ? 1 : 0);
}

void TestPosShell::sideBarFollowsTheWindowUntilToggled_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("expanded");
    QTest::addRow("1279") << 1279 << false;
    QTest::addRow("1280") << 1280 << true;
}

void TestPosShell::sideBarFollowsTheWindowUntilToggled()
{
    QFETCH(int, width);
    QFETCH(bool, expanded);

    PosShell *shell = start(DemoBench::permissions(true, {}), false, width);
    QVERIFY(shell);
    Sidebar *sidebar = PosFind::child<Sidebar>(shell, "shellSidebar");
    QCOMPARE(sidebar->isExpanded(), expanded);
    QTRY_COMPARE(sidebar->width(), expanded ? Sidebar::expandedWidth : Sidebar::collapsedWidth);
    QCOMPARE(sidebar->isWide(), expanded);
    QCOMPARE(sidebar->entries().first()->isWide(), expanded);
    QCOMPARE(PosFind::child<PosIconButton>(sidebar, "sidebarToggle")->toolTip(),
             expanded ? QStringLiteral("طي القائمة") : QStringLiteral("توسيع القائمة"));

    // Without a choice the width decides; after a toggle the choice holds.
    shell->resize(expanded ? 1000 : 1500, 800);
    QTRY_COMPARE(sidebar->isExpanded(), !expanded);
    QTest::mouseClick(PosFind::child<PosIconButton>(sidebar, "sidebarToggle"), Qt::LeftButton);
    QCOMPARE(sidebar->isExpanded(), expanded);
    QCOMPARE(shell->sidebarChoice(), std::optional<bool>(expanded));
    shell->resize(expanded ? 1500 : 1000, 800);
    QCoreApplication::processEvents();
    QCOMPARE(sidebar->isExpanded(), expanded);
    QTRY_COMPARE(sidebar->width(), expanded ? Sidebar::expandedWidth : Sidebar::collapsedWidth);
}

void TestPosShell::signingOutWarnsThenSignsOut()
{
    PosShell *shell = start(DemoBench::permissions(false, {QStringLiteral("pos")}), false);
    QVERIFY(shell);
    QTest::mouseClick(PosFind::child<SidebarEntry>(PosFind::child<Sidebar>(shell, "shellSidebar"),
                                                   "sidebarSignOut"),
                      Qt::LeftButton);
    const PosToast *toast = PosFeedback::currentToast(shell);
    QVERIFY(toast);
    QCOMPARE(toast->message(), QStringLiteral("جاري تسجيل الخروج..."));
    QTRY_VERIFY(!m_bench->auth()->isSignedIn());
    QCOMPARE(m_bench->server.requests("POST", QStringLiteral("auth/logout")).size(), 1);
}

void TestPosShell::everyPageChangeIsSeenOnScreen_data()
{
    QTest::addColumn<QString>("label");
    for (const QString &label : kAllLabels)
        QTest::addRow("%s", qPrintable(label)) << label;
}

// While a page comes in, the window shows frames between the old page and the new one. Pages
// that fill their own background once showed none: the old page stayed until the new one
// appeared in one step at the end.
void TestPosShell::everyPageChangeIsSeenOnScreen()
{
    QFETCH(QString, label);
    PosShell *shell = start(DemoBench::permissions(true), true);
    QVERIFY(shell);
    auto *pages = shell->findChild<PosPageTransition *>();
    QVERIFY(pages);
    const QString rest
        = label == ShellPages::about() ? QStringLiteral("المرتجعات") : ShellPages::about();
    QVERIFY(shell->openPage(rest));
    QTRY_VERIFY(!pages->isTransitioning());
    // At rest: two grabs a moment apart agree.
    QImage before;
    QTRY_VERIFY((before = shownOver(pages)) == shownOver(pages));

    QVERIFY(shell->openPage(label));
    QVERIFY(pages->isTransitioning());
    QList<QImage> during;
    QTRY_VERIFY_WITH_TIMEOUT((during.append(shownOver(pages)), !pages->isTransitioning()), 3000);
    const QImage after = shownOver(pages);
    double most = 0;
    for (const QImage &frame : std::as_const(during))
        most = std::max(most, shareUnlike(frame, before, after));
    // Mostly plain page colour on both sides, a blended frame still differs wherever either
    // page draws something; the old fault left at most a spinner's square of difference.
    QVERIFY2(most > 0.01,
             qPrintable(QStringLiteral("no frame between the pages: at most %1 of the area changed")
                            .arg(most)));
}

// A heavy page once held the click until it was made: nothing moved for a long moment. Now the
// click returns with the change begun, and the page is made once the change is on screen.
void TestPosShell::aClickShowsTheChangeBeforeThePageIsMade()
{
    PosShell *shell = start(DemoBench::permissions(true), true);
    QVERIFY(shell);
    auto *pages = shell->findChild<PosPageTransition *>();
    const int settings = int(labelsOf(shell->items()).indexOf(ShellPages::settings()));
    QVERIFY(settings > 0);
    QSignalSpy created(shell, &PosShell::pageCreated);
    PaintCount layerPaints(QStringLiteral("pageTransitionLayer"));
    int paintsWhenMade = -1;
    connect(shell, &PosShell::pageCreated, this, [&] { paintsWhenMade = layerPaints.count; });

    SidebarEntry *entry = PosFind::child<Sidebar>(shell, "shellSidebar")->entries().at(settings);
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(created.count(), 0);
    QVERIFY(pages->isTransitioning());
    QCOMPARE(shell->currentLabel(), ShellPages::settings());
    QVERIFY(entry->isSelected());

    QTRY_COMPARE(created.count(), 1);
    QVERIFY2(paintsWhenMade >= 1, "the page was made before the change was painted");
    QCOMPARE(created.first().at(1).toString(), ShellPages::settings());
    QCOMPARE(shell->currentPage(), created.first().at(0).value<QWidget *>());
    QCOMPARE(shell->currentPage()->objectName(), QStringLiteral("settingsScreen"));
}

// Two entries tapped before the first page came: the first is never made, and the second is
// the one that stays.
void TestPosShell::onlyTheLastPageAskedForIsMade()
{
    PosShell *shell = start(DemoBench::permissions(true), true);
    QVERIFY(shell);
    QSignalSpy created(shell, &PosShell::pageCreated);
    QVERIFY(shell->openPage(ShellPages::inventory()));
    QVERIFY(shell->openPage(ShellPages::about()));
    QTRY_COMPARE(created.count(), 1);
    QCOMPARE(created.first().at(1).toString(), ShellPages::about());
    QVERIFY(qobject_cast<AboutScreen *>(shell->currentPage()));
    // Nothing more comes once the change is over.
    auto *pages = shell->findChild<PosPageTransition *>();
    QTRY_VERIFY(!pages->isTransitioning());
    QCoreApplication::processEvents();
    QCOMPARE(created.count(), 1);
    QCOMPARE(shell->currentLabel(), ShellPages::about());
}

QTEST_MAIN(TestPosShell)
#include "tst_posshell.moc"
