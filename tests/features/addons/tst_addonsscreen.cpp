#include "core/api/poserrortext.h"
#include "demobench.h"
#include "features/addons/addoncard.h"
#include "features/addons/addonitem.h"
#include "features/addons/addonsscreen.h"
#include "features/addons/aihubscreen.h"
#include "features/addons/backuphubscreen.h"
#include "features/addons/emailhubscreen.h"
#include "features/addons/whatsapphubscreen.h"
#include "posfind.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/postoast.h"
#include "state/openshellpagenotification.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Polls until a dialog of this type is open below the window, and returns null when the time runs
// out. Dialogs that exist but are closed are passed over, so one left from an earlier step is not
// taken for the new one. If several are open, the last one found is returned; this helper
// therefore cannot prove that there is only one.
template<typename Dialog>
Dialog *openDialog(QWidget *window, int timeout = 3000)
{
    Dialog *found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            // Cleared on each poll, so a dialog seen earlier but closed since is not returned.
            found = nullptr;
            for (Dialog *dialog : window->findChildren<Dialog *>()) {
                if (dialog->isOpen())
                    found = dialog;
            }
            return found != nullptr;
        },
        timeout);
    return opened ? found : nullptr;
}

// Stands in for the shell: keeps the labels of the pages it is asked to open.
class ShellStandIn : public QWidget
{
public:
    QStringList opened;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == OpenShellPageNotification::eventType()) {
            // The cast is valid only because the event type was checked just above.
            opened.append(static_cast<OpenShellPageNotification *>(event)->label());
            event->accept();
            // Accepted and reported as handled, so the request counts as answered by a shell.
            // Other events keep their normal QWidget handling.
            return true;
        }
        return QWidget::event(event);
    }
};

// Puts an AddonsScreen in a shell window, as the tests need both. It uses the bench's API,
// authentication and branch objects, so the bench must be declared first and outlive it. Replies
// meant for the first load must be set before this is built.
struct Store
{
    explicit Store(DemoBench &bench)
    {
        shell.resize(1100, 760);
        auto *layout = new QVBoxLayout(&shell);
        screen = new AddonsScreen(
            bench.registry->api(), bench.registry->auth(), bench.registry->branches());
        // Adding the screen to the layout makes the shell its parent, so the shell deletes it and
        // the plain pointer needs no clean-up.
        layout->addWidget(screen);
        shell.show();
    }
    // Waits up to five seconds for the current load to end and returns false on timeout. It
    // returns at once when nothing is loading, so it says nothing about a load that has yet to
    // start.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    // Searches the catalogue the screen holds now, so after a reload it gives the new state. An
    // unknown code gives an empty object.
    QJsonObject item(const QString &code) const
    {
        for (const QJsonObject &item : screen->items()) {
            if (AddonItem::code(item) == code)
                return item;
        }
        return {};
    }
    ShellStandIn shell;
    AddonsScreen *screen = nullptr;
};

// Gives the user the "addons" permission, as administrator or not, and waits for the branches as
// well. Without that wait the sign-in's own branch request could be mixed up with those of the
// store. A failed sign-in skips the wait and returns false.
bool signInAs(DemoBench &bench, bool administrator)
{
    DemoSignIn who;
    who.permissions = DemoBench::permissions(administrator, {QStringLiteral("addons")});
    return bench.signIn(who) && bench.waitForBranches();
}

QString barText(QWidget *context)
{
    const PosMessageBar *bar = PosMessageBar::current(context);
    return bar ? bar->text() : QString();
}

// Keeps the order of the cards, so comparing the result checks their order as well as which ones
// are shown.
QStringList codesOf(const QList<AddonCard *> &cards)
{
    QStringList codes;
    for (const AddonCard *card : cards)
        codes.append(AddonItem::code(card->item()));
    return codes;
}

} // namespace

class TestAddonsScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_addonsscreen")); }

    void filtersByState_data();
    void filtersByState();
    void cardButtonsFollowTheState();
    void failedOrMalformedCatalogue_data();
    void failedOrMalformedCatalogue();
    void everyLoadReloadsTheBranchScope();
    void enabledCodesOpenTheirTargets_data();
    void enabledCodesOpenTheirTargets();
    void enableAnswersOpenTheRightHub_data();
    void enableAnswersOpenTheRightHub();
    void codeIsOnePathSegment();
    void stopIsForAdministratorsAfterConfirmation();
    void hubClosedWithItsButtonReloads();
    void refusedEnableOrStopChangesNothing_data();
    void refusedEnableOrStopChangesNothing();
    void secondPressWhileEnablingIsIgnored();
    void serverMarkupInCardsIsText();
};

void TestAddonsScreen::filtersByState_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");

    // Active and disabled together cover five of the seven codes. The other two, smart_reports and
    // delivery, are in neither state and appear only under "all".
    QTest::addRow("all") << QStringLiteral("all")
                         << QStringList{QStringLiteral("ai"),
                                        QStringLiteral("backup"),
                                        QStringLiteral("whatsapp"),
                                        QStringLiteral("email"),
                                        QStringLiteral("multi_branch"),
                                        QStringLiteral("smart_reports"),
                                        QStringLiteral("delivery")};
    QTest::addRow("active") << QStringLiteral("active")
                            << QStringList{QStringLiteral("ai"),
                                           QStringLiteral("backup"),
                                           QStringLiteral("whatsapp")};
    QTest::addRow("disabled") << QStringLiteral(
        "disabled") << QStringList{QStringLiteral("email"), QStringLiteral("multi_branch")};
}

void TestAddonsScreen::filtersByState()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    DemoBench bench;
    Store store(bench);
    QVERIFY(store.settled());
    // Set after the load has ended, so the cards must be filtered again without a new request
    // being awaited.
    store.screen->setFilter(filter);
    QCOMPARE(codesOf(store.screen->cards()), codes);
    QVERIFY(!store.screen->isEmptyShown());
    // The filter survives a reload.
    store.screen->load();
    QVERIFY(store.settled());
    QCOMPARE(store.screen->filter(), filter);
    QCOMPARE(codesOf(store.screen->cards()), codes);

    // A catalogue with nothing in this state shows the empty text.
    bench.server.on(
        "GET",
        QStringLiteral("addons"),
        FakeReply::ok(TestReading::object(R"({"items": [{"code": "x", "status": "pending"}]})")));
    store.screen->load();
    QVERIFY(store.settled());
    // The one entry left is "pending". It matches neither "active" nor "disabled", so those two
    // show the empty text, while "all" still has a card to show.
    QCOMPARE(store.screen->isEmptyShown(), filter != QLatin1String("all"));
}

void TestAddonsScreen::cardButtonsFollowTheState()
{
    DemoBench bench(DemoBench::Data::none);
    // Four entries for four cases: enabled with nothing to open, a string where a boolean belongs,
    // enabled but still to be set up, and enabled and ready.
    bench.server.on(
        "GET", QStringLiteral("addons"), FakeReply::ok(TestReading::object(R"({"items": [
        {"code": "delivery", "is_enabled": true, "status": "active"},
        {"code": "delivery2", "is_enabled": "true"},
        {"code": "whatsapp", "is_enabled": true, "setup_required": true},
        {"code": "email", "is_enabled": true}]})")));
    Store store(bench);
    QVERIFY(store.settled());
    const QList<AddonCard *> cards = store.screen->cards();
    QCOMPARE(cards.size(), 4);
    // An enabled add-on without its own behaviour: only "Disable".
    QVERIFY(!PosFind::optional<PosFilledButton>(cards.at(0), "addonPrimary"));
    QCOMPARE(PosFind::child<PosFilledButton>(cards.at(0), "addonMain")->text(),
             QStringLiteral("Disable"));
    // Only true counts as enabled.
    QCOMPARE(PosFind::child<PosFilledButton>(cards.at(1), "addonMain")->text(),
             QStringLiteral("Enable"));
    // The setup flag changes the wording of the primary button: this card offers setup, while the
    // e-mail card below, without the flag, offers management.
    QCOMPARE(PosFind::child<PosFilledButton>(cards.at(2), "addonPrimary")->text(),
             QStringLiteral("إعداد واتساب"));
    QCOMPARE(PosFind::child<PosFilledButton>(cards.at(3), "addonPrimary")->text(),
             QStringLiteral("إدارة البريد"));
}

void TestAddonsScreen::failedOrMalformedCatalogue_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("error");

    QTest::addRow("server refused")
        << FakeReply::error(403, QStringLiteral("x")) << PosErrorText::noAccessText();
    // One bad entry spoils the whole answer: the valid "ai" entry beside the number 3 must not
    // appear as a card.
    QTest::addRow("entry not an object")
        << FakeReply::ok(TestReading::object(R"({"items": [{"code": "ai"}, 3]})"))
        << PosErrorText::unreadableAnswerText();
    QTest::addRow("items not a list")
        << FakeReply::ok(TestReading::object(R"({"items": {"code": "ai"}})"))
        << PosErrorText::unreadableAnswerText();
}

void TestAddonsScreen::failedOrMalformedCatalogue()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, error);
    DemoBench bench(DemoBench::Data::none);
    bench.server.on("GET", QStringLiteral("addons"), reply);
    Store store(bench);
    QVERIFY(store.settled());
    QVERIFY(!store.screen->errorText().isEmpty());
    // The 403 row is checked only for having some text, while the two malformed answers must give
    // exactly the expected text.
    if (error != PosErrorText::noAccessText())
        QCOMPARE(store.screen->errorText(), error);
    QVERIFY(store.screen->items().isEmpty());
    QVERIFY(store.screen->cards().isEmpty());
    // After a failure the refresh button must work again, as it is the user's way to retry.
    QVERIFY(PosFind::child<PosIconButton>(store.screen, "addonsRefresh")->isEnabled());
}

void TestAddonsScreen::everyLoadReloadsTheBranchScope()
{
    DemoBench bench;
    QVERIFY(signInAs(bench, true));
    // Counted after the sign-in, which loads branches itself, so that only the requests made by
    // the store are measured.
    const int before = bench.server.count("GET", QStringLiteral("branches"));
    Store store(bench);
    // Checked before any events are processed: the first load starts with the screen, and refresh
    // stays disabled while it runs.
    QVERIFY(!PosFind::child<PosIconButton>(store.screen, "addonsRefresh")->isEnabled());
    QVERIFY(store.settled());
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), before + 1);
    QTest::mouseClick(PosFind::child<PosIconButton>(store.screen, "addonsRefresh"), Qt::LeftButton);
    QVERIFY(store.settled());
    // One branch request for the first load and one for the refresh makes before + 2.
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), before + 2);
    // The catalogue shows once the branch scope has answered too.
    QCOMPARE(store.screen->items().size(), 7);
}

void TestAddonsScreen::enabledCodesOpenTheirTargets_data()
{
    // The entry is handed straight to requestEnable(), so it need not match what the demo
    // catalogue holds for that code.
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>(
        "opens"); // backup, ai, whatsapp, email, email-setup, page:<label>, bar:<text>

    QTest::addRow("backup") << QByteArray(R"({"code": "backup", "is_enabled": true})")
                            << QStringLiteral("backup");
    QTest::addRow("ai on its chat tab")
        << QByteArray(R"({"code": "ai", "is_enabled": true})") << QStringLiteral("ai");
    QTest::addRow("whatsapp") << QByteArray(R"({"code": "whatsapp", "is_enabled": true})")
                              << QStringLiteral("whatsapp");
    // The "configured" flag decides here, not "setup_required": without it the hub opens in setup
    // mode even though setup_required is false.
    QTest::addRow("email not configured")
        << QByteArray(R"({"code": "email", "is_enabled": true, "setup_required": false})")
        << QStringLiteral("email-setup");
    QTest::addRow("email configured")
        << QByteArray(R"({"code": "email", "is_enabled": true, "configured": true})")
        << QStringLiteral("email");
    QTest::addRow("smart reports") << QByteArray(R"({"code": "smart_reports", "is_enabled": true})")
                                   << QStringLiteral("page:التقارير الذكية");
    QTest::addRow("multi-branch on")
        << QByteArray(R"({"code": "multi_branch", "is_enabled": true})")
        << QStringLiteral("page:الفروع");
    // The entry is the same as in the row above. The difference is in the branches answer, which
    // the test replaces when the row's name contains "still off", so renaming this row would
    // change what it tests.
    QTest::addRow("multi-branch still off")
        << QByteArray(R"({"code": "multi_branch", "is_enabled": true})")
        << QStringLiteral("bar:تعدد الفروع غير مفعّل لهذا المتجر");
}

void TestAddonsScreen::enabledCodesOpenTheirTargets()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, opens);
    DemoBench bench;
    // Must come before the sign-in, which already waits for the branches; a later change would
    // leave the earlier answer in use.
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("still off")))
        bench.server.on(
            "GET",
            QStringLiteral("branches"),
            FakeReply::ok(DemoBackOffice::fixture(QStringLiteral("branches-single.json"))));
    QVERIFY(signInAs(bench, true));
    Store store(bench);
    QVERIFY(store.settled());
    store.screen->requestEnable(TestReading::object(item.constData()));

    if (opens == QLatin1String("backup")) {
        QVERIFY(openDialog<BackupHubScreen>(&store.shell));
    } else if (opens == QLatin1String("ai")) {
        AiHubScreen *ai = openDialog<AiHubScreen>(&store.shell);
        QVERIFY(ai);
        // Tab 0 is the chat tab. The settings tab is 1, as the test for the enable answers shows.
        QCOMPARE(ai->currentTab(), 0);
    } else if (opens == QLatin1String("whatsapp")) {
        QVERIFY(openDialog<WhatsAppHubScreen>(&store.shell));
    } else if (opens.startsWith(QLatin1String("email"))) {
        EmailHubScreen *email = openDialog<EmailHubScreen>(&store.shell);
        QVERIFY(email);
        QCOMPARE(email->setupMode(), opens == QLatin1String("email-setup"));
    } else if (opens.startsWith(QLatin1String("page:"))) {
        QVERIFY(QTest::qWaitFor([&] { return !store.shell.opened.isEmpty(); }, 3000));
        // Cuts off the five characters of "page:" and leaves the label. Comparing the whole list
        // also proves that the page was asked for only once.
        QCOMPARE(store.shell.opened, QStringList{opens.mid(5)});
    } else {
        QVERIFY(QTest::qWaitFor(
            [&] { return TestReading::messageBarText(store.screen) == opens.mid(4); }, 3000));
        QVERIFY(store.shell.opened.isEmpty());
    }
    // An enabled add-on with behaviour of its own is opened, not enabled again.
    QCOMPARE(bench.server.requests().size() > 0, true);
    for (const RecordedRequest &request : bench.server.requests())
        QVERIFY2(!request.route.endsWith(QLatin1String("/enable")), qPrintable(request.route));
}

void TestAddonsScreen::enableAnswersOpenTheRightHub_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>(
        "opens"); // none, backup, ai, ai-settings, whatsapp, email, email-setup, page:<label>
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("reloads"); // further catalogue loads

    // The rows follow one pattern. An answer with setup_wizard opens the hub and leaves the
    // catalogue alone, while the other answers reload it once. A reactivated add-on does both: its
    // hub opens, a message shows and the catalogue reloads.
    QTest::addRow("plain enable reloads") << QStringLiteral("delivery") << QByteArray("{}")
                                          << QStringLiteral("none") << QString() << 1;
    QTest::addRow("ai setup wizard: settings tab")
        << QStringLiteral("ai") << QByteArray(R"({"setup_wizard": true})")
        << QStringLiteral("ai-settings") << QString() << 0;
    QTest::addRow("ai reactivated: chat tab")
        << QStringLiteral("ai") << QByteArray(R"({"reactivated": true, "message": "عاد"})")
        << QStringLiteral("ai") << QStringLiteral("عاد") << 1;
    // When the server sends no message, the screen's own text for a reactivated add-on is
    // expected.
    QTest::addRow("reactivated without message")
        << QStringLiteral("backup") << QByteArray(R"({"reactivated": true})")
        << QStringLiteral("backup") << QStringLiteral("تم إعادة تفعيل الإضافة") << 1;
    QTest::addRow("backup setup wizard")
        << QStringLiteral("backup") << QByteArray(R"({"setup_wizard": true})")
        << QStringLiteral("backup") << QString() << 0;
    QTest::addRow("email setup wizard")
        << QStringLiteral("email") << QByteArray(R"({"setup_wizard": true})")
        << QStringLiteral("email-setup") << QString() << 0;
    QTest::addRow("whatsapp setup wizard")
        << QStringLiteral("whatsapp") << QByteArray(R"({"setup_wizard": true})")
        << QStringLiteral("whatsapp") << QString() << 0;
    QTest::addRow("smart reports") << QStringLiteral("smart_reports") << QByteArray("{}")
                                   << QStringLiteral("page:التقارير الذكية") << QString() << 1;
    // The enable succeeds and the catalogue reloads, but the branches answer still has
    // multi-branch off, so no page opens. Unlike pressing an add-on that is already enabled, this
    // shows no message.
    QTest::addRow("multi-branch still off") << QStringLiteral("multi_branch") << QByteArray("{}")
                                            << QStringLiteral("none") << QString() << 1;
    QTest::addRow("multi-branch on") << QStringLiteral("multi_branch") << QByteArray("{}")
                                     << QStringLiteral("page:الفروع") << QString() << 1;
}

void TestAddonsScreen::enableAnswersOpenTheRightHub()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, answer);
    QFETCH(QString, opens);
    QFETCH(QString, bar);
    QFETCH(int, reloads);
    DemoBench bench;
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("still off")))
        bench.server.on(
            "GET",
            QStringLiteral("branches"),
            FakeReply::ok(DemoBackOffice::fixture(QStringLiteral("branches-single.json"))));
    // Signed in without administrator rights on purpose: enabling is open to such a user, while
    // stopping an add-on is not.
    QVERIFY(signInAs(bench, false));
    bench.server.enqueue("POST",
                         QStringLiteral("addons/*/enable"),
                         FakeReply::ok(TestReading::object(answer.constData())));
    Store store(bench);
    QVERIFY(store.settled());
    // Taken after the first load, so that "reloads" counts only what the enable causes.
    const int loads = bench.server.count("GET", QStringLiteral("addons"));
    // The entry carries only its code. With no is_enabled it counts as not enabled, so the request
    // goes to the server instead of opening the hub directly.
    store.screen->requestEnable(QJsonObject{{QStringLiteral("code"), code}});
    QVERIFY(QTest::qWaitFor(
        [&] {
            return bench.server.count("POST",
                                      QStringLiteral("addons/") + code + QStringLiteral("/enable"))
                   == 1;
        },
        3000));

    if (opens == QLatin1String("backup")) {
        QVERIFY(openDialog<BackupHubScreen>(&store.shell));
    } else if (opens.startsWith(QLatin1String("ai"))) {
        AiHubScreen *ai = openDialog<AiHubScreen>(&store.shell);
        QVERIFY(ai);
        // The setup answer leads to the settings tab, 1, and the reactivated one to the chat tab,
        // 0.
        QCOMPARE(ai->currentTab(), opens == QLatin1String("ai-settings") ? 1 : 0);
    } else if (opens == QLatin1String("whatsapp")) {
        QVERIFY(openDialog<WhatsAppHubScreen>(&store.shell));
    } else if (opens.startsWith(QLatin1String("email"))) {
        EmailHubScreen *email = openDialog<EmailHubScreen>(&store.shell);
        QVERIFY(email);
        QCOMPARE(email->setupMode(), opens == QLatin1String("email-setup"));
    } else if (opens.startsWith(QLatin1String("page:"))) {
        QVERIFY(QTest::qWaitFor([&] { return !store.shell.opened.isEmpty(); }, 3000));
        QCOMPARE(store.shell.opened, QStringList{opens.mid(5)});
    }
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("addons")) == loads + reloads; },
        3000));
    QVERIFY(store.settled());
    // The wait above ends as soon as the count fits, which for zero reloads is at once. This pause
    // gives an unwanted extra load time to show up before the count is checked again.
    QTest::qWait(150);
    QCOMPARE(bench.server.count("GET", QStringLiteral("addons")), loads + reloads);
    QCOMPARE(TestReading::messageBarText(store.screen), bar);
    if (opens == QLatin1String("none")) {
        // A short timeout is enough, since the pause above has already given a hub time to open.
        QVERIFY(!openDialog<BackupHubScreen>(&store.shell, 50));
        QVERIFY(!openDialog<AiHubScreen>(&store.shell, 50));
        QVERIFY(store.shell.opened.isEmpty());
    }
}

void TestAddonsScreen::codeIsOnePathSegment()
{
    DemoBench bench(DemoBench::Data::none);
    bench.server.on(
        "GET", QStringLiteral("addons"), FakeReply::ok(TestReading::object(R"({"items": []})")));
    // Answers routes that have no reply of their own, so the request is recorded whatever its path
    // turns out to be.
    bench.server.setFallback([](const RecordedRequest &) { return FakeReply::ok(QJsonObject()); });
    Store store(bench);
    QVERIFY(store.settled());
    // The code holds characters that would change the meaning of a URL: slashes would add path
    // segments and the question mark would start a query.
    store.screen->requestEnable(QJsonObject{{QStringLiteral("code"), QStringLiteral("../x y/z?")}});
    QVERIFY(QTest::qWaitFor([&] { return bench.server.requests().size() >= 2; }, 3000));
    // Index 1 assumes that the catalogue load is the only request before the POST.
    const RecordedRequest sent = bench.server.requests().at(1);
    QCOMPARE(sent.method, QByteArray("POST"));
    // Slash becomes %2F, space %20 and the question mark %3F, so "../x y/z?" stays a single
    // segment between "addons" and "enable". The dots need no encoding.
    QCOMPARE(sent.path, QStringLiteral("/api/v1/pos/addons/..%2Fx%20y%2Fz%3F/enable"));
}

void TestAddonsScreen::stopIsForAdministratorsAfterConfirmation()
{
    const QJsonObject backup = TestReading::object(
        R"({"code": "backup", "name": "النسخ الاحتياطي", "is_enabled": true})");
    {
        // The block has its own bench and store, both gone before the administrator's part begins,
        // so neither sign-in nor request counts carry over.
        DemoBench bench;
        QVERIFY(signInAs(bench, false));
        Store store(bench);
        QVERIFY(store.settled());
        store.screen->confirmDisable(backup);
        QCOMPARE(TestReading::messageBarText(store.screen),
                 QStringLiteral("إيقاف الإضافة متاح لمدير المتجر فقط"));
        // The refusal comes before the question: a user who may not stop add-ons is not asked to
        // confirm, and nothing is sent.
        QVERIFY(!openDialog<PosConfirmDialog>(&store.shell, 200));
        QCOMPARE(bench.server.count("POST", QStringLiteral("addons/backup/disable")), 0);
    }
    DemoBench bench;
    QVERIFY(signInAs(bench, true));
    Store store(bench);
    QVERIFY(store.settled());
    // Cancelled: nothing is sent.
    store.screen->confirmDisable(backup);
    PosConfirmDialog *question = openDialog<PosConfirmDialog>(&store.shell);
    QVERIFY(question);
    QCOMPARE(question->title(), QStringLiteral("تأكيد الإيقاف"));
    // The question must name the add-on in quotation marks, so the user can see what is about to
    // stop.
    QVERIFY(question->message().contains(QStringLiteral("«النسخ الاحتياطي»")));
    question->reject();
    // Gives a request sent in spite of the cancellation time to appear before the count is
    // checked.
    QTest::qWait(200);
    QCOMPARE(bench.server.count("POST", QStringLiteral("addons/backup/disable")), 0);
    // Confirmed: stopped with an empty body, said, and reloaded.
    const int loads = bench.server.count("GET", QStringLiteral("addons"));
    store.screen->confirmDisable(backup);
    // The cancelled question is closed by now, so this finds the new one.
    question = openDialog<PosConfirmDialog>(&store.shell);
    QVERIFY(question);
    question->confirm();
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("addons")) == loads + 1; }, 3000));
    const QList<RecordedRequest> sent
        = bench.server.requests("POST", QStringLiteral("addons/backup/disable"));
    QCOMPARE(sent.size(), 1);
    // The body is an empty JSON object, not an empty string.
    QCOMPARE(sent.first().body, QByteArray("{}"));
    QCOMPARE(TestReading::messageBarText(store.screen), QStringLiteral("تم إيقاف الإضافة"));
    QVERIFY(store.settled());
    // Read from the reloaded catalogue. The local "backup" object is a fixed copy and would still
    // say enabled.
    QCOMPARE(AddonItem::stateCode(store.item(QStringLiteral("backup"))),
             QStringLiteral("disabled"));
}

void TestAddonsScreen::hubClosedWithItsButtonReloads()
{
    DemoBench bench;
    QVERIFY(signInAs(bench, true));
    Store store(bench);
    QVERIFY(store.settled());
    // Taken from the loaded catalogue, where this add-on is enabled, so requestEnable() opens its
    // hub without asking the server to enable it.
    const QJsonObject backup = store.item(QStringLiteral("backup"));

    // Escape: no answer, no reload.
    int loads = bench.server.count("GET", QStringLiteral("addons"));
    store.screen->requestEnable(backup);
    BackupHubScreen *hub = openDialog<BackupHubScreen>(&store.shell);
    QVERIFY(hub);
    QTest::keyClick(hub, Qt::Key_Escape);
    // The first hub must be closed before the second is opened, or openDialog() could return the
    // old one.
    QVERIFY(QTest::qWaitFor([&] { return !hub->isOpen(); }, 2000));
    QTest::qWait(200);
    QCOMPARE(bench.server.count("GET", QStringLiteral("addons")), loads);

    // Its own close button: yes, and the catalogue reloads.
    store.screen->requestEnable(backup);
    hub = openDialog<BackupHubScreen>(&store.shell);
    QVERIFY(hub);
    QTest::mouseClick(PosFind::child<PosIconButton>(hub, "posPanelDialogClose"), Qt::LeftButton);
    // The "yes" result tells this way of closing apart from Escape, and the reload depends on it.
    QCOMPARE(hub->result(), PosModalOverlay::Result::yes);
    // "loads" still holds here, because the Escape part has just shown that it adds no request.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("addons")) == loads + 1; }, 3000));
}

void TestAddonsScreen::refusedEnableOrStopChangesNothing_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("text");

    // The HTTP status is 200, so only "status": false in the body marks the refusal. Code that
    // looked at the HTTP status alone would take it for a success.
    const FakeReply refused = FakeReply::raw(
        200, "application/json", R"({"status":false,"message":"انتهى اشتراك المتجر"})");
    QTest::addRow("enable refused")
        << QByteArray("enable") << refused << QStringLiteral("انتهى اشتراك المتجر");
    QTest::addRow("stop refused") << QByteArray("disable") << refused
                                  << QStringLiteral("انتهى اشتراك المتجر");
    // The store shows the server's message for an error status too.
    QTest::addRow("enable 500 with message")
        << QByteArray("enable") << FakeReply::error(500, QStringLiteral("الخدمة متوقفة مؤقتاً"))
        << QStringLiteral("الخدمة متوقفة مؤقتاً");
}

// A write answered {"status": false} is a failure: its message shows, no hub opens and the
// list is not reloaded.
void TestAddonsScreen::refusedEnableOrStopChangesNothing()
{
    QFETCH(QByteArray, action);
    QFETCH(FakeReply, reply);
    QFETCH(QString, text);
    DemoBench bench;
    QVERIFY(signInAs(bench, true));
    // The star stands for the add-on code, so one route covers the action whichever add-on is
    // named.
    const QString route = QStringLiteral("addons/*/") + QString::fromLatin1(action);
    bench.server.on("POST", route, reply);
    Store store(bench);
    QVERIFY(store.settled());
    const int loads = bench.server.count("GET", QStringLiteral("addons"));
    if (action == "enable")
        store.screen->requestEnable(
            QJsonObject{{QStringLiteral("code"), QStringLiteral("whatsapp")}});
    else
        store.screen->disable(QStringLiteral("whatsapp"));
    QTRY_COMPARE(barText(store.screen), text);
    // The request must have gone out exactly once: the message comes from the server's answer, and
    // a refusal is not retried.
    QCOMPARE(bench.server.count("POST",
                                QStringLiteral("addons/whatsapp/") + QString::fromLatin1(action)),
             1);
    QTest::qWait(200); // a hub or a reload would follow the answer at once
    QVERIFY(!openDialog<WhatsAppHubScreen>(&store.shell, 0));
    QCOMPARE(bench.server.count("GET", QStringLiteral("addons")), loads);
}

// "تفعيل" pressed again while a slow server works on the first press: one request, one hub.
void TestAddonsScreen::secondPressWhileEnablingIsIgnored()
{
    DemoBench bench;
    QVERIFY(signInAs(bench, true));
    bench.server.on(
        "POST",
        QStringLiteral("addons/*/enable"),
        FakeReply::ok(QJsonObject{{QStringLiteral("setup_wizard"), true}}).delayed(600));
    Store store(bench);
    QVERIFY(store.settled());
    const QJsonObject item{{QStringLiteral("code"), QStringLiteral("whatsapp")}};
    store.screen->requestEnable(item);
    // No events are processed between the two calls, so the first must mark itself as running
    // before it returns for this one to be ignored.
    store.screen->requestEnable(item);
    QTRY_VERIFY(openDialog<WhatsAppHubScreen>(&store.shell, 0));
    // A second enable would have gone out with the first, before its slow answer came.
    QCOMPARE(bench.server.count("POST", QStringLiteral("addons/whatsapp/enable")), 1);
    // openDialog() stops at any open hub, so they are counted here to rule out a second one on top
    // of the first.
    int hubs = 0;
    for (const WhatsAppHubScreen *hub : store.shell.findChildren<WhatsAppHubScreen *>())
        hubs += hub->isOpen() ? 1 : 0;
    QCOMPARE(hubs, 1);
}

void TestAddonsScreen::serverMarkupInCardsIsText()
{
    DemoBench bench;
    QVERIFY(signInAs(bench, true));
    bench.server.on("GET",
                    QStringLiteral("addons"),
                    FakeReply::ok(TestReading::object(
                        R"({"items": [{"code": "delivery", "name": "<b>توصيل</b>",)"
                        R"( "tagline": "<font color=red>سريع</font>", "version": "<i>2</i>"}]})")));
    Store store(bench);
    QVERIFY(store.settled());
    QTRY_COMPARE(store.screen->cards().size(), 1);
    AddonCard *card = store.screen->cards().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(&store.shell));
    int marked = 0;
    for (const QLabel *label : card->findChildren<QLabel *>()) {
        if (!label->text().contains(QLatin1Char('<')))
            continue;
        ++marked;
        // QLabel's default format guesses whether a text is rich text and would render these tags,
        // so the format must be set to plain text explicitly.
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
    }
    QVERIFY(marked >= 1); // the name and the tagline are painted, always as text
}

// Runs the private slots as tests, with the data rows of a function taken from the slot of the
// same name ending in _data.
QTEST_MAIN(TestAddonsScreen)
#include "tst_addonsscreen.moc"
