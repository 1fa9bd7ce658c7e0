/*
 * Drives the WhatsApp hub screen inside a real window against the demo server, by clicking widgets
 * found by object name or calling the state, then checks the widgets and the requests the server
 * recorded. Building a Hub opens the screen and starts the first load, so a reply for that load
 * must be queued before it, and settled() must return before anything is checked. A queued reply
 * answers one request, after which the demo server answers by itself again. A session in
 * waiting_qr keeps a timed overview read going, which being connected or closed ends; several
 * tests turn on that timing. The formatting helpers of the tabs are also checked directly, without
 * a screen.
 */
#include "animationwait.h"
#include "core/utils/postext.h"
#include "demobench.h"
#include "features/addons/whatsappconnectiontab.h"
#include "features/addons/whatsapphubscreen.h"
#include "features/addons/whatsapphubstate.h"
#include "features/addons/whatsappmessagestab.h"
#include "features/addons/whatsappstatstab.h"
#include "features/addons/whatsapptemplatestab.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posswitch.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// Encodes a plain black square as a real PNG. The tests need something that decodes as an image,
// not a code that could be scanned.
QString pngDataUrl()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// An overview with the given session, two event types and the owner's phone.
QJsonObject overview(const QJsonObject &session,
                     const QString &phone = QStringLiteral("0770"),
                     const QJsonObject &toggles = {},
                     const QJsonObject &stats = {})
{
    // Type "b" has no label on purpose, so its switch has to fall back to the code. With no
    // toggles given, both switches come up on.
    return QJsonObject{
        {QStringLiteral("session"), session},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("owner_notify_phone"), phone},
                     {QStringLiteral("notification_toggles"), toggles}}},
        {QStringLiteral("event_types"),
         QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("a")},
                                {QStringLiteral("label"), QStringLiteral("أ")}},
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("b")}}}},
        {QStringLiteral("stats"), stats},
    };
}

QJsonObject waiting(const QString &qr = pngDataUrl())
{
    return {{QStringLiteral("status"), QStringLiteral("waiting_qr")}, {QStringLiteral("qr"), qr}};
}

// Holds just the phone of the four details the screen lists, so the other three show a dash.
QJsonObject connected()
{
    return {{QStringLiteral("status"), QStringLiteral("connected")},
            {QStringLiteral("status_label"), QStringLiteral("متصل")},
            {QStringLiteral("phone_number"), QStringLiteral("+9647701234567")}};
}

// The poll of a test that waits for it: short, so that waiting takes no seconds. Set only
// once the test has put the answers it needs on the server, so no tick comes before.
constexpr int pollMs = 200;

struct Hub
{
    // The window is shown first so that simulated clicks and keys reach visible widgets. open()
    // starts the first load, which makes this constructor the deadline for queueing its replies.
    explicit Hub(DemoBench &bench)
    {
        window.resize(1100, 820);
        window.show();
        hub = new WhatsAppHubScreen(&window, bench.registry->api());
        hub->open();
    }
    WhatsAppHubState *state() const { return hub->state(); }
    // Loading and saving are tracked apart, and a save can lead into a reload, so both have to be
    // over. False means five seconds passed first.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !state()->isLoading() && !state()->isBusy(); },
                               5000);
    }
    // The texts of the labels named prefix0, prefix1, ...
    QStringList texts(const char *prefix, int count) const
    {
        QStringList values;
        for (int i = 0; i < count; ++i)
            values.append(
                PosFind::child<QLabel>(hub, QString::fromLatin1(prefix) + QString::number(i))
                    ->text());
        return values;
    }
    // Found by event code, not by object name. Null when the overview listed no such event type,
    // which the preferences test relies on.
    PosSwitch *toggle(const QString &code) const
    {
        return hub->findChild<WhatsAppConnectionTab *>()->toggleSwitch(code);
    }
    WhatsAppTemplatesTab *templatesTab() const { return hub->findChild<WhatsAppTemplatesTab *>(); }
    QWidget window;
    // Turns null if the screen is deleted on closing while this struct lives on, so state() must
    // not be called after dismiss() without checking it.
    QPointer<WhatsAppHubScreen> hub;
};

} // namespace

class TestWhatsAppHub : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_whatsapphub")); }

    void firstLoadWithoutALink();
    void linkWaitsForTheScanThenConnects();
    void qrCodes_data();
    void qrCodes();
    void slowPollsNeitherPileUpNorOverwrite();
    void preferencesSaveTheSwitchesAndPhone();
    void refusedReadArmsNoSave_data();
    void refusedReadArmsNoSave();
    void disconnectAsksFirst();
    void templatesEditAndToggle();
    void logRowsAndResend_data();
    void logRowsAndResend();
    void statistics_data();
    void statistics();
    void closingStopsThePoll();
};

void TestWhatsAppHub::firstLoadWithoutALink()
{
    DemoBench bench;
    // Just the overview is empty here; the demo server still answers the templates and messages
    // reads.
    bench.server.enqueue("GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(QJsonObject()));
    Hub hub(bench);
    QVERIFY(hub.settled());
    WhatsAppHubScreen *h = hub.hub;
    QCOMPARE(hub.state()->status(), QStringLiteral("disconnected"));
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "whatsappStatus")->text(),
             QStringLiteral("disconnected"));
    // isVisibleTo(h) asks whether the widget would show if the screen did, so it reflects the
    // hiding done inside the screen and not the state of the window.
    QVERIFY(PosFind::child<PosFilledButton>(hub.hub, "whatsappConnect")->isVisibleTo(h));
    QCOMPARE(PosFind::child<PosFilledButton>(hub.hub, "whatsappConnect")->text(),
             QStringLiteral("ربط واتساب"));
    QVERIFY(PosFind::child<PosOutlinedButton>(hub.hub, "whatsappReconnect")->isVisibleTo(h));
    QVERIFY(!PosFind::child<PosOutlinedButton>(hub.hub, "whatsappNewQr")->isVisibleTo(h));
    QVERIFY(!PosFind::child<PosOutlinedButton>(hub.hub, "whatsappDisconnect")->isVisibleTo(h));
    QVERIFY(!PosFind::child<QWidget>(hub.hub, "whatsappQr")->isVisibleTo(h));
    QVERIFY(!hub.state()->isPolling());
    // The status label falls back to the word "disconnected", but the first statistic shows a
    // dash, as neither a connection_status nor a status_label was sent.
    QCOMPARE(hub.texts("whatsappStat", 9).first(), QStringLiteral("—"));
    // The three reads, one after the other.
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/templates")), 1);
    QCOMPARE(bench.server.requests("GET", QStringLiteral("whatsapp/messages"))
                 .first()
                 .queryValue(QStringLiteral("page")),
             QStringLiteral("1"));
}

void TestWhatsAppHub::linkWaitsForTheScanThenConnects()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    WhatsAppHubScreen *h = hub.hub;
    QVERIFY(!hub.state()->isPolling());
    // An unsaved entry that serves as a marker: if the connect answer were applied as a whole
    // overview, this text would be replaced.
    PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")->setText(QStringLiteral("0799"));

    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "whatsappConnect"), Qt::LeftButton);
    // This depends on the click raising the busy flag before it returns. Were it raised later, the
    // wait would end at once and first() would read an empty list.
    QVERIFY(QTest::qWaitFor([&] { return !hub.state()->isBusy(); }));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("whatsapp/connect")).first().body,
             QByteArray(R"({"force_new_qr":false})"));
    // The answer's link state alone: the status moves, the phone field stays.
    QCOMPARE(hub.state()->status(), QStringLiteral("waiting_qr"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")->text(),
             QStringLiteral("0799"));
    QVERIFY(hub.state()->isPolling());
    QVERIFY(PosFind::child<QWidget>(hub.hub, "whatsappQr")->isVisibleTo(h));
    QVERIFY(!PosFind::child<QLabel>(hub.hub, "whatsappQrImage")->pixmap().isNull());
    QCOMPARE(PosFind::child<PosFilledButton>(hub.hub, "whatsappConnect")->text(),
             QStringLiteral("تحديث QR"));
    QVERIFY(PosFind::child<PosOutlinedButton>(hub.hub, "whatsappNewQr")->isVisibleTo(h));
    QVERIFY(!PosFind::child<PosOutlinedButton>(hub.hub, "whatsappReconnect")->isVisibleTo(h));

    // "تحديث QR" asks again without forcing a new code.
    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "whatsappConnect"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !hub.state()->isBusy(); }));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("whatsapp/connect")).last().body,
             QByteArray(R"({"force_new_qr":false})"));

    // The phone scans: the next poll reports the link, and the poll stops.
    hub.state()->setPollInterval(pollMs);
    bench.server.enqueue(
        "GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(overview(connected())));
    QVERIFY(
        QTest::qWaitFor([&] { return hub.state()->status() == QLatin1String("connected"); }, 4000));
    QVERIFY(!hub.state()->isPolling());
    // The phone is isolated as left-to-right text, which keeps its plus sign in front within an
    // Arabic layout.
    QCOMPARE(hub.texts("whatsappInfo", 4),
             (QStringList{posIsolateLtrRuns(QStringLiteral("+9647701234567")),
                          QStringLiteral("—"),
                          QStringLiteral("—"),
                          QStringLiteral("—")}));
    QVERIFY(!PosFind::child<QWidget>(hub.hub, "whatsappQr")->isVisibleTo(h));
    QVERIFY(!PosFind::child<PosFilledButton>(hub.hub, "whatsappConnect")->isVisibleTo(h));
    QVERIFY(PosFind::child<PosOutlinedButton>(hub.hub, "whatsappDisconnect")->isVisibleTo(h));
    // Taken after the link is up, so that one more read of any kind shows as a difference.
    const int reads = bench.server.count("GET", QStringLiteral("whatsapp/overview"));
    // Three poll intervals without a read (the wait ends early on one).
    QVERIFY(!QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("whatsapp/overview")) != reads; },
        3 * pollMs));
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/overview")), reads);

    // "توليد QR جديد" forces a new code, also from the connected state.
    QTest::mouseClick(PosFind::child<PosOutlinedButton>(hub.hub, "whatsappNewQr"), Qt::LeftButton);
    // Waits for the status and not for the busy flag, because the screen starts from "connected"
    // here and the change itself is the proof that the answer was applied.
    QVERIFY(QTest::qWaitFor([&] { return hub.state()->status() == QLatin1String("waiting_qr"); }));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("whatsapp/connect")).last().body,
             QByteArray(R"({"force_new_qr":true})"));
    // The poll had stopped at "connected", so the new wait has to start it again.
    QVERIFY(hub.state()->isPolling());
}

void TestWhatsAppHub::qrCodes_data()
{
    QTest::addColumn<QString>("qr");
    QTest::addColumn<bool>("block");
    QTest::addColumn<bool>("image");

    // "block" is whether the code area shows at all, "image" whether a picture can be made from
    // the text. The two differ for a data URL that cannot be decoded: the area stays and explains
    // itself.
    QTest::addRow("png") << pngDataUrl() << true << true;
    QTest::addRow("not base64") << QStringLiteral("data:image/png;base64,@@not##") << true << false;
    QTest::addRow("not an image") << QStringLiteral("data:image/png;base64,aGVsbG8=") << true
                                  << false;
    // Text that is no data URL hides the whole area instead of reporting a failed picture.
    QTest::addRow("not a data url") << QStringLiteral("https://x.iq/qr.png") << false << false;
}

void TestWhatsAppHub::qrCodes()
{
    QFETCH(QString, qr);
    QFETCH(bool, block);
    QFETCH(bool, image);
    // The decoder is checked by itself first, so a failure here points at decoding and one further
    // down at the screen.
    QCOMPARE(WhatsAppConnectionTab::qrImage(qr).has_value(), image);
    DemoBench bench;
    bench.server.enqueue(
        "GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(overview(waiting(qr))));
    Hub hub(bench);
    QVERIFY(hub.settled());
    WhatsAppHubScreen *h = hub.hub;
    // Waiting polls whether or not a code can be shown.
    QVERIFY(hub.state()->isPolling());
    QCOMPARE(PosFind::child<QWidget>(hub.hub, "whatsappQr")->isVisibleTo(h), block);
    if (block && !image) {
        QCOMPARE(PosFind::child<QLabel>(hub.hub, "whatsappQrImage")->text(),
                 QStringLiteral("تعذر عرض QR"));
        // The message takes the place of the picture in a fixed square of 260 by 260.
        QCOMPARE(PosFind::child<QLabel>(hub.hub, "whatsappQrImage")->size(), QSize(260, 260));
    }
}

// Covers two rules of the poll: one read at a time, and no answer may undo something newer, be it
// the user's entries or a later answer of the server.
void TestWhatsAppHub::slowPollsNeitherPileUpNorOverwrite()
{
    DemoBench bench;
    bench.server.enqueue("GET",
                         QStringLiteral("whatsapp/overview"),
                         FakeReply::ok(overview(waiting(), QStringLiteral("0770"))));
    Hub hub(bench);
    QVERIFY(hub.settled());
    QVERIFY(hub.state()->isPolling());
    // The switch starts on, so the click further down turns it off, against what the slow answer
    // says.
    QVERIFY(hub.toggle(QStringLiteral("a"))->isChecked());
    // Longer than pollMs because the checks depend on where the ticks fall. The reply takes 500 *
    // 9 / 4 = 1125 ms: sent at 500 ms, it answers at 1625 ms, and the ticks at 1000 and 1500 ms
    // find it still open.
    const int poll = 500;
    hub.state()->setPollInterval(poll);

    // A server slower than the poll: each read answers after 2.25 polls.
    bench.server.on("GET",
                    QStringLiteral("whatsapp/overview"),
                    FakeReply::ok(overview(waiting(),
                                           QStringLiteral("0770 999"),
                                           {},
                                           QJsonObject{{QStringLiteral("messages_today"), 99}}))
                        .delayed(poll * 9 / 4));
    // Typed key by key, as a user would, and added to the "0770" already there. The answer on its
    // way says "0770 999", so either text in the field shows who won.
    QTest::keyClicks(PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone"), QStringLiteral("1"));
    QTest::mouseClick(hub.toggle(QStringLiteral("a")), Qt::LeftButton);
    QVERIFY(!hub.toggle(QStringLiteral("a"))->isChecked());

    // Ticks at 1, 2 and 3 polls: only the first sends, the others wait for its answer (3.25).
    QVERIFY(QTest::qWaitFor(
        [&] { return hub.texts("whatsappStat", 9).value(1) == QLatin1String("99"); }, 8000));
    // The first load and one poll. The next tick comes at 2000 ms, which leaves about 375 ms after
    // the answer for this count to hold.
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/overview")), 2);
    // The answer was applied, but what the user changed stays.
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")->text(),
             QStringLiteral("07701"));
    // The answer carries no toggles, which means on, so taking it over would have switched this
    // one back.
    QVERIFY(!hub.toggle(QStringLiteral("a"))->isChecked());
    QVERIFY(hub.toggle(QStringLiteral("b"))->isChecked());

    // An answer older than one applied since is dropped: a poll goes out, a new code is
    // asked for and answers at once with the link connected; the poll's late "waiting"
    // must not bring the wait back.
    bench.server.on("GET",
                    QStringLiteral("whatsapp/overview"),
                    FakeReply::ok(overview(waiting())).delayed(poll * 3));
    // Counting from here makes sure that a read is really under way before the new code is asked
    // for; otherwise there would be no older answer to drop.
    const int before = bench.server.count("GET", QStringLiteral("whatsapp/overview"));
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("whatsapp/overview")) > before; },
        4000));
    bench.server.enqueue(
        "POST",
        QStringLiteral("whatsapp/connect"),
        FakeReply::ok(QJsonObject{{QStringLiteral("overview"), overview(connected())}}));
    // The poll's answer takes 500 * 3 = 1500 ms and this one has no delay, so the reply to the
    // later request arrives first.
    QTest::mouseClick(PosFind::child<PosOutlinedButton>(hub.hub, "whatsappNewQr"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return hub.state()->status() == QLatin1String("connected"); }));
    QVERIFY(!hub.state()->isPolling());
    // Until the late answer is in (the wait ends early when it brings the wait back).
    QVERIFY(!QTest::qWaitFor(
        [&] {
            return hub.state()->status() != QLatin1String("connected") || hub.state()->isPolling();
        },
        poll * 4));
    QCOMPARE(hub.state()->status(), QStringLiteral("connected"));
    QVERIFY(!hub.state()->isPolling());

    // A full load is the server's word again.
    bench.server.on(
        "GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(overview(connected())));
    // Unlike a poll, load() gives up unsaved entries: "07701" returns to "0770" and the switch
    // goes back on.
    hub.state()->load();
    QVERIFY(hub.settled());
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")->text(),
             QStringLiteral("0770"));
    QVERIFY(hub.toggle(QStringLiteral("a"))->isChecked());
}

void TestWhatsAppHub::preferencesSaveTheSwitchesAndPhone()
{
    DemoBench bench;
    // Three cases in one answer: "a" is missing from the toggles, "b" is off, and "z" is on but
    // belongs to no listed event type.
    QJsonObject data
        = overview(connected(),
                   QStringLiteral("0770"),
                   QJsonObject{{QStringLiteral("b"), false}, {QStringLiteral("z"), true}});
    bench.server.enqueue("GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(data));
    Hub hub(bench);
    QVERIFY(hub.settled());
    WhatsAppHubScreen *h = hub.hub;
    // Missing means on, false off; a code without an event type has no switch.
    QVERIFY(hub.toggle(QStringLiteral("a"))->isChecked());
    QVERIFY(!hub.toggle(QStringLiteral("b"))->isChecked());
    QCOMPARE(hub.toggle(QStringLiteral("b"))->text(), QStringLiteral("b"));
    QVERIFY(!hub.toggle(QStringLiteral("z")));

    // A refused switch save sends no phone, does not reload and keeps the entry.
    bench.server.enqueue("POST",
                         QStringLiteral("whatsapp/toggles"),
                         FakeReply::error(422, QStringLiteral("تعذر حفظ الإشعارات")));
    // The spaces stay in the field while it is edited and after a refusal; they are cut off when
    // the phone is sent.
    PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")
        ->setText(QStringLiteral("  0780 123  "));
    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "whatsappSavePreferences"),
                      Qt::LeftButton);
    // Checked right after the click, before the event loop turns. The disabled button is what
    // keeps a second click from saving twice.
    QVERIFY(hub.state()->isBusy());
    QVERIFY(!PosFind::child<PosFilledButton>(hub.hub, "whatsappSavePreferences")->isEnabled());
    QVERIFY(hub.settled());
    QCOMPARE(TestReading::messageBarText(h), QStringLiteral("تعذر حفظ الإشعارات"));
    // The switches are sent first and the phone follows once they are accepted, so a refusal of
    // the first request leaves the second unsent. The single overview read is the first load.
    QCOMPARE(bench.server.count("POST", QStringLiteral("whatsapp/preferences")), 0);
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/overview")), 1);
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")->text(),
             QStringLiteral("  0780 123  "));

    // The queued refusal is used up, so this second save goes through. Turning "a" off makes the
    // body differ from the defaults.
    QTest::mouseClick(hub.toggle(QStringLiteral("a")), Qt::LeftButton);
    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "whatsappSavePreferences"),
                      Qt::LeftButton);
    // Waits for the message because it takes two requests to get there, switches and then phone;
    // the bar still shows the earlier refusal until then.
    QVERIFY(QTest::qWaitFor(
        [&] { return TestReading::messageBarText(h) == QStringLiteral("تم الحفظ"); }));
    // "z" is left out although the server had sent it as on: the body is built from the switches
    // on the screen.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("whatsapp/toggles")).last().body,
             QByteArray(R"({"toggles":{"a":false,"b":false}})"));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("whatsapp/preferences")).first().body,
             QByteArray(R"({"owner_notify_phone":"0780 123"})"));
    // A successful save reloads once, and the field then shows the phone as the server stored it,
    // without the outer spaces.
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/overview")), 2);
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "whatsappOwnerPhone")->text(),
             QStringLiteral("0780 123"));
}

void TestWhatsAppHub::refusedReadArmsNoSave_data()
{
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray overview("whatsapp/overview");
    const QByteArray templates("whatsapp/templates");
    // The shared list of bad answers is tried on the overview, one row for each shape. The name
    // goes through "%s" because addRow() takes a format string.
    for (const RefusedReads::Shape &shape : RefusedReads::shapes())
        QTest::addRow("%s", shape.name) << overview << shape.answer;
    // Here the overview itself is fine and a later read of the same load is refused, which still
    // has to count as a failed load.
    QTest::addRow("templates refused") << templates << QByteArray(R"({"status":false})");
}

// A refused or malformed read is a failed load: no switch or phone of defaults is saved.
void TestWhatsAppHub::refusedReadArmsNoSave()
{
    QFETCH(QByteArray, route);
    QFETCH(QByteArray, answer);
    DemoBench bench;
    // Set up before the Hub is built, since opening it sends the read at once.
    RefusedReads::serve(bench.server, "GET", QString::fromLatin1(route), answer);
    Hub hub(bench);
    QVERIFY(hub.settled());
    QVERIFY(!hub.state()->error().isEmpty());
    // Called on the state and not through the button, so the refusal to save has to come from the
    // state itself, whatever the screen has disabled.
    hub.state()->saveToggles();
    // Gives a request that was wrongly sent time to arrive; counted straight away, zero would
    // prove nothing.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("POST", QStringLiteral("whatsapp/toggles")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("whatsapp/preferences")), 0);
}

void TestWhatsAppHub::disconnectAsksFirst()
{
    DemoBench bench;
    bench.server.enqueue(
        "GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(overview(connected())));
    Hub hub(bench);
    QVERIFY(hub.settled());
    // Refuses first and confirms second, so the click has to bring the question back after a
    // refusal.
    for (bool yes : {false, true}) {
        QTest::mouseClick(PosFind::child<PosOutlinedButton>(hub.hub, "whatsappDisconnect"),
                          Qt::LeftButton);
        // Guarded, because the dialog may be deleted once it closes while this pointer is still
        // handed to gone().
        QPointer<PosConfirmDialog> ask;
        // Waits for isOpen() and not just for the object, so the dialog is answered once it is
        // really open.
        QVERIFY(QTest::qWaitFor([&] {
            ask = hub.window.findChild<PosConfirmDialog *>();
            return ask && ask->isOpen();
        }));
        QCOMPARE(ask->title(), QStringLiteral("قطع الاتصال؟"));
        yes ? ask->confirm() : ask->reject();
        // A confirmed dialog is gone before its request reaches the server: the answer is
        // waited for first, then the dialog's end, so the next one opens over a clear window.
        if (yes)
            QVERIFY(bench.server.waitForAnswers("POST", QStringLiteral("whatsapp/disconnect"), 1));
        QVERIFY(AnimationWait::gone(ask));
        QCOMPARE(bench.server.count("POST", QStringLiteral("whatsapp/disconnect")), yes ? 1 : 0);
    }
    // The server has answered by now, but the state still has to take the answer in, hence a wait
    // on the status.
    QVERIFY(
        QTest::qWaitFor([&] { return hub.state()->status() == QLatin1String("disconnected"); }));
    // The refused one sent nothing either: it would have gone before the confirmed one.
    QCOMPARE(bench.server.count("POST", QStringLiteral("whatsapp/disconnect")), 1);
}

void TestWhatsAppHub::templatesEditAndToggle()
{
    // With no variables the heading stays, with its trailing space. Names are put in braces and
    // set apart by two spaces.
    QCOMPARE(WhatsAppTemplatesTab::variablesLine({}), QStringLiteral("المتغيرات: "));
    QCOMPARE(WhatsAppTemplatesTab::variablesLine({QStringLiteral("a"), QStringLiteral("b")}),
             QStringLiteral("المتغيرات: {a}  {b}"));
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    WhatsAppHubScreen *h = hub.hub;
    QCOMPARE(PosFind::child<QListView>(hub.hub, "whatsappTemplates")->model()->rowCount(), 4);

    // Without is_active: off, and saved off when the switch is not touched.
    QJsonObject reminder = hub.state()->templates().at(1);
    reminder.remove(QStringLiteral("is_active"));
    // The first round edits and cancels, the second edits and saves, so a single PUT at the end
    // shows that cancelling sent nothing.
    for (bool save : {false, true}) {
        hub.templatesTab()->editTemplate(reminder);
        QPointer<PosDialog> dialog;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = hub.window.findChild<PosDialog *>(QStringLiteral("whatsappTemplateDialog"));
            return dialog && dialog->isOpen();
        }));
        QCOMPARE(dialog->title(), QStringLiteral("تذكير بالديون"));
        QVERIFY(!dialog->findChild<PosSwitch *>()->isChecked());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("whatsappTemplateVariables"))
                    ->text()
                    .startsWith(QStringLiteral("المتغيرات: {pharmacy_name}  {customer_name}")));
        // The space in front and the line break at the end must reach the server as typed; unlike
        // the phone, a template body is not trimmed.
        dialog->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral(" نص جديد \n"));
        save ? dialog->confirm() : dialog->reject();
        // The dialog closes before its request arrives: the server's side is waited for first
        // (the save, and the templates read of the reload its answer starts), then the
        // dialog's end, so the next one opens over a clear window.
        if (save)
            QVERIFY(bench.server.waitForAnswers("GET", QStringLiteral("whatsapp/templates"), 2));
        QVERIFY(AnimationWait::gone(dialog));
    }
    QVERIFY(hub.settled());
    const QList<RecordedRequest> sent
        = bench.server.requests("PUT", QStringLiteral("whatsapp/templates/debt_reminder"));
    QCOMPARE(sent.size(), 1);
    // The switch was not touched, yet is_active is sent, as false. In this raw string \n is the
    // two characters of the JSON escape, not a line break.
    QCOMPARE(sent.first().body, QByteArray(R"({"body":" نص جديد \n","is_active":false})"));
    // One read from the first load and one from the reload after the save.
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/templates")), 2);
    // Read back through that reload, so this shows what the server stored and not what the dialog
    // held.
    QCOMPARE(hub.state()->templates().at(1).value(QStringLiteral("body")).toString(),
             QStringLiteral(" نص جديد \n"));

    // A refused save says so and reloads nothing.
    hub.templatesTab()->editTemplate(
        QJsonObject{{QStringLiteral("event_type"), QStringLiteral("sale_receipt")}});
    // This template has an event type and nothing else, so the dialog takes its general title and
    // starts with an empty text, which is what gets the save refused.
    PosDialog *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        dialog = hub.window.findChild<PosDialog *>(QStringLiteral("whatsappTemplateDialog"));
        return dialog && dialog->isOpen();
    }));
    QCOMPARE(dialog->title(), QStringLiteral("قالب"));
    dialog->confirm();
    QVERIFY(QTest::qWaitFor(
        [&] { return TestReading::messageBarText(h) == QStringLiteral("نص الرسالة مطلوب"); }));
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/templates")), 2);
}

void TestWhatsAppHub::logRowsAndResend_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");

    // The title wraps the phone in U+2066 and U+2069, which keep it left-to-right between Arabic
    // words. The lines run date and time, status, attempts; with no error message there is no line
    // for one.
    QTest::addRow("sent") << QByteArray(R"({"id": 1, "event_label": "إيصال", "event_type": "s",
        "recipient_phone": "0770", "date": "2026-12-16", "time": "09:00", "status": "sent",
        "status_label": "تم", "attempts": 1})")
                          << QStringLiteral("إيصال → \u20660770\u2069")
                          << QStringList{posIsolateLtr(QStringLiteral("2026-12-16 09:00")),
                                         QStringLiteral("تم"),
                                         QStringLiteral("محاولات: 1")};
    QTest::addRow("failed, bare") << QByteArray(R"({"id": 2, "event_type": "debt",
        "status": "failed", "error_message": "no"})")
                                  << QStringLiteral("debt → \u2066—\u2069")
                                  << QStringList{posIsolateLtr(QStringLiteral(" ")),
                                                 QStringLiteral("failed"),
                                                 QStringLiteral("no"),
                                                 QStringLiteral("محاولات: 0")};
}

void TestWhatsAppHub::logRowsAndResend()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    QCOMPARE(WhatsAppMessagesTab::messageTitle(TestReading::object(message)), title);
    QCOMPARE(WhatsAppMessagesTab::messageLines(TestReading::object(message)), lines);
    // The part below does not depend on the row, so it runs for one of them.
    if (QByteArray(QTest::currentDataTag()) != "sent")
        return;

    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    WhatsAppHubScreen *h = hub.hub;
    // Only the failed message offers a resend, whatever its label says.
    auto *cards = static_cast<PosCardDelegate *>(
        PosFind::child<QListView>(hub.hub, "whatsappMessages")->itemDelegate());
    QStringList actions;
    // Asks the delegate for the card of each row, the same data it paints from, since a card
    // painted by a delegate has no button widget to find.
    for (int row = 0;
         row < PosFind::child<QListView>(hub.hub, "whatsappMessages")->model()->rowCount();
         ++row)
        actions.append(
            cards
                ->card(
                    PosFind::child<QListView>(hub.hub, "whatsappMessages")->model()->index(row, 0))
                .action);
    QCOMPARE(actions, (QStringList{QString(), QStringLiteral("إعادة الإرسال"), QString()}));
    // The middle one of the demo server's three messages, the one that offered the action. Its id
    // gives the 500 in the route checked below.
    hub.state()->resend(hub.state()->messages().at(1));
    // A second read of the messages means that the resend was accepted and a reload began. It is
    // counted on arrival, so settled() has to follow before the new status can be read.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("whatsapp/messages")) == 2; }));
    QVERIFY(hub.settled());
    QCOMPARE(bench.server.count("POST", QStringLiteral("whatsapp/messages/500/resend")), 1);
    QCOMPARE(hub.state()->messages().at(1).value(QStringLiteral("status")).toString(),
             QStringLiteral("sent"));

    bench.server.enqueue("POST",
                         QStringLiteral("whatsapp/messages/*/resend"),
                         FakeReply::error(422, QStringLiteral("واتساب غير متصل")));
    // The message now counts as sent and its resend is still posted: the state does not judge the
    // status, it is the card that withholds the action.
    hub.state()->resend(hub.state()->messages().at(1));
    QVERIFY(QTest::qWaitFor(
        [&] { return TestReading::messageBarText(h) == QStringLiteral("واتساب غير متصل"); }));
    // An id that is no number is turned down on the spot. The message is there without turning the
    // event loop, so no answer was waited for.
    hub.state()->resend(TestReading::object(R"({"id": "x"})"));
    QCOMPARE(TestReading::messageBarText(h),
             QStringLiteral("تعذر إعادة الإرسال: رقم الرسالة غير صالح"));
    // Still the first load and the reload after the good resend; neither failure read the list
    // again.
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/messages")), 2);

    bench.server.enqueue("GET", QStringLiteral("whatsapp/messages"), FakeReply::ok(QJsonObject()));
    hub.state()->load();
    QVERIFY(hub.settled());
    // The page of a tab that is not selected is hidden, and isVisibleTo() would then be false for
    // everything on it.
    PosFind::child<QTabBar>(h, "whatsappTabs")->setCurrentIndex(WhatsAppHubScreen::messagesTab);
    QVERIFY(PosFind::child<QLabel>(hub.hub, "whatsappNoMessages")->isVisibleTo(h));
    QVERIFY(!PosFind::child<QListView>(hub.hub, "whatsappMessages")->isVisibleTo(h));
}

void TestWhatsAppHub::statistics_data()
{
    QTest::addColumn<QByteArray>("stats");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QStringList>("values");

    // The order of the nine values: link, messages today and this month, sent and failed this
    // month, average sending time, last message, sent and failed today. Missing counts become 0,
    // the other values a dash.
    QTest::addRow("empty") << QByteArray("{}") << QByteArray("{}")
                           << QStringList{QStringLiteral("—"),
                                          QStringLiteral("0"),
                                          QStringLiteral("0"),
                                          QStringLiteral("0"),
                                          QStringLiteral("0"),
                                          QStringLiteral("—"),
                                          QStringLiteral("—"),
                                          QStringLiteral("0"),
                                          QStringLiteral("0")};
    // A fallback applies when a key is missing, not when its value is zero: sent_month is absent,
    // so "sent" gives 40, while failed_month is present as 0 and the 9 in "failed" is ignored. A
    // null average shows a dash.
    QTest::addRow("fallbacks") << QByteArray(
        R"({"sent": 40, "failed_month": 0, "failed": 9, "avg_send_seconds": null,
                         "messages_today": 12000})")
                               << QByteArray(R"({"status_label": "متصل"})")
                               << QStringList{QStringLiteral("متصل"),
                                              QStringLiteral("12000"),
                                              QStringLiteral("0"),
                                              QStringLiteral("40"),
                                              QStringLiteral("0"),
                                              QStringLiteral("—"),
                                              QStringLiteral("—"),
                                              QStringLiteral("0"),
                                              QStringLiteral("0")};
    // The specific keys win over their fallbacks: "connected" over the session's "x", and 70 over
    // the 1 in "sent". A count that arrives as text, "71", is accepted too.
    QTest::addRow("all given") << QByteArray(
        R"({"connection_status": "connected", "messages_today": 3,
                         "messages_month": "71", "sent_month": 70, "sent": 1, "failed_month": 1,
                         "avg_send_seconds": 2.5, "last_message_at": "2026-12-16 10:00",
                         "sent_today": 3, "failed_today": 0})")
                               << QByteArray(R"({"status_label": "x"})")
                               << QStringList{QStringLiteral("connected"),
                                              QStringLiteral("3"),
                                              QStringLiteral("71"),
                                              QStringLiteral("70"),
                                              QStringLiteral("1"),
                                              QStringLiteral("2.5 ث"),
                                              QStringLiteral("2026-12-16 10:00"),
                                              QStringLiteral("3"),
                                              QStringLiteral("0")};
}

void TestWhatsAppHub::statistics()
{
    QFETCH(QByteArray, stats);
    QFETCH(QByteArray, session);
    QFETCH(QStringList, values);
    QCOMPARE(WhatsAppStatsTab::statValues(TestReading::object(stats), TestReading::object(session)),
             values);
}

void TestWhatsAppHub::closingStopsThePoll()
{
    DemoBench bench;
    bench.server.enqueue(
        "GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(overview(waiting())));
    Hub hub(bench);
    QVERIFY(hub.settled());
    QVERIFY(hub.state()->isPolling());
    // A connect under way when the hub closes changes nothing and starts no poll.
    bench.server.enqueue(
        "POST",
        QStringLiteral("whatsapp/connect"),
        FakeReply::ok(QJsonObject{{QStringLiteral("session"), waiting()}}).delayed(500));
    // Shortened before closing, so a poll that survived would show within the wait below and not
    // after it.
    hub.state()->setPollInterval(pollMs);
    // The request leaves here and the screen is dismissed before its delayed answer can come. That
    // answer holds a waiting session, which on an open screen would start the poll again.
    hub.state()->connectLink(false);
    hub.hub->dismiss();
    // If the screen is already deleted, its state must not be touched, so the check for null comes
    // first.
    QVERIFY(!hub.hub || !hub.state()->isPolling());
    // Counted after closing, so a poll sent before that is not mistaken for a new one.
    const int reads = bench.server.count("GET", QStringLiteral("whatsapp/overview"));
    // Past the connect's answer and three poll intervals (the wait ends early on a read).
    QVERIFY(!QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("whatsapp/overview")) != reads; },
        500 + 3 * pollMs));
    QCOMPARE(bench.server.count("GET", QStringLiteral("whatsapp/overview")), reads);
    QVERIFY(!hub.hub || !hub.state()->isPolling());
}

QTEST_MAIN(TestWhatsAppHub)
#include "tst_whatsapphub.moc"
