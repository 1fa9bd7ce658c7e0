/*
 * Drives a WhatsAppHubState against a fake server and checks which answers may change its status,
 * phone, toggles and polling. A test builds a Bench around one overview reply, runs the first
 * load, then swaps the standing reply or queues single replies before the call that is to receive
 * them. It then waits on the state's own flags, on its values or on the server's request counts,
 * and compares what the state holds. Waits that must succeed end early, while waits that prove
 * nothing happened run to their full time.
 */
#include "demobench.h"
#include "features/addons/whatsapphubstate.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Short enough that a test can sit through several polls. Waits are multiples of it: 20 * 150 =
// 3000 ms for a poll to have its effect, 3 * 150 = 450 ms to show that no poll comes.
constexpr int pollMs = 150;

// Both event codes are listed whatever the toggles say, and a code missing from the toggles is
// expected to read as on. With {"a": false}, a is off and b is on.
QJsonObject overview(const QString &status,
                     const QString &phone = QStringLiteral("0770"),
                     const QJsonObject &toggles = {})
{
    return QJsonObject{
        {QStringLiteral("session"), QJsonObject{{QStringLiteral("status"), status}}},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("owner_notify_phone"), phone},
                     {QStringLiteral("notification_toggles"), toggles}}},
        {QStringLiteral("event_types"),
         QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("a")}},
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("b")}}}},
    };
}

// A state over the bench's server, its poll short, its first load done.
struct Bench
{
    // Sets the standing reply and the interval but starts no load, so a test can still queue a
    // slow or failing reply before it calls loaded().
    explicit Bench(const QJsonObject &first)
    {
        serve(first);
        state.setPollInterval(pollMs);
    }
    // True means the load has ended, not that it succeeded: a load whose templates request fails
    // with 500 also returns true here. Calling it again makes a full reload.
    bool loaded()
    {
        state.load();
        return settled();
    }
    // Relies on load(), connectLink() and saveToggles() raising their flag before they return,
    // since otherwise the wait would end at once. Both flags are needed because a successful save
    // is followed by another read of the overview.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !state.isLoading() && !state.isBusy(); }, 5000);
    }
    // Counts requests that reached the server, including those whose delayed answer is still out.
    int reads() const { return bench.server.count("GET", QStringLiteral("whatsapp/overview")); }
    void serve(const QJsonObject &next)
    {
        bench.server.on("GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(next));
    }
    // A code the state doesn't list also gives false, so a check for "off" means something only
    // for the codes a and b, which overview() puts in its event types.
    bool toggle(const QString &code) const
    {
        for (const auto &[key, on] : state.toggles()) {
            if (key == code)
                return on;
        }
        return false;
    }

    // Must stay above the state: members are built in this order and destroyed in reverse, and the
    // state is built from this bench's registry.
    DemoBench bench;
    WhatsAppHubState state{bench.registry->api()};
};

} // namespace

class TestWhatsAppHubState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_whatsapphubstate")); }

    void pollRunsOnlyWhileWaiting();
    void editsOutlivePollsNotLoads();
    void failedTemplatesKeepTheAppliedOverview();
    void latestLoadWins();
    void savingStopsAtTheFirstRefusal_data();
    void savingStopsAtTheFirstRefusal();
    void closeDropsWhatIsStillOut();
};

void TestWhatsAppHubState::pollRunsOnlyWhileWaiting()
{
    Bench b(overview(QStringLiteral("waiting_qr")));
    QVERIFY(b.loaded());
    QVERIFY(b.state.isPolling());
    QCOMPARE(b.state.pollInterval(), pollMs);
    // The poll reads the overview alone, at its interval.
    b.serve(overview(QStringLiteral("waiting_qr")));
    // One read belongs to the load, so three mean the poll fired at least twice and repeats by
    // itself.
    QVERIFY(QTest::qWaitFor([&] { return b.reads() >= 3; }, 20 * pollMs));
    QCOMPARE(b.bench.server.count("GET", QStringLiteral("whatsapp/templates")), 1);

    // The phone changes together with the status, which shows that the poll ending the wait is
    // still applied in full.
    b.serve(overview(QStringLiteral("connected"), QStringLiteral("0780")));
    QVERIFY(QTest::qWaitFor([&] { return !b.state.isPolling(); }, 20 * pollMs));
    QCOMPARE(b.state.status(), QStringLiteral("connected"));
    QCOMPARE(b.state.ownerPhone(), QStringLiteral("0780"));

    // A connect answer with only a link state moves the status and the poll, nothing else.
    b.bench.server.enqueue(
        "POST",
        QStringLiteral("whatsapp/connect"),
        FakeReply::ok(
            QJsonObject{{QStringLiteral("session"),
                         QJsonObject{{QStringLiteral("status"), QStringLiteral("waiting_qr")}}}}));
    // An unsaved edit, made so that the connect answer has something to overwrite if it were taken
    // for a whole overview.
    b.state.setToggle(QStringLiteral("a"), false);
    b.state.connectLink(false);
    QVERIFY(b.state.isBusy());
    QVERIFY(b.settled());
    // The standing overview still says connected, so these checks have to run straight after the
    // answer, before the next poll 150 ms later takes the status back.
    QCOMPARE(b.state.status(), QStringLiteral("waiting_qr"));
    QVERIFY(b.state.isPolling());
    QCOMPARE(b.state.ownerPhone(), QStringLiteral("0780"));
    QVERIFY(!b.toggle(QStringLiteral("a")));
}

// The phone field echoes every text the state puts in it: only a different text is the
// user's, and what the user changed stays over polls until a full load.
void TestWhatsAppHubState::editsOutlivePollsNotLoads()
{
    Bench b(overview(QStringLiteral("waiting_qr"), QStringLiteral("0770")));
    QVERIFY(b.loaded());
    // The same text as the state already holds, so it doesn't count as an edit and the next poll
    // may still bring 0771.
    b.state.setOwnerPhone(QStringLiteral("0770"));
    b.serve(overview(QStringLiteral("waiting_qr"), QStringLiteral("0771")));
    QVERIFY(QTest::qWaitFor([&] { return b.state.ownerPhone() == QLatin1String("0771"); },
                            20 * pollMs));

    b.state.setOwnerPhone(QStringLiteral("0799"));
    b.state.setToggle(QStringLiteral("b"), false);
    b.serve(overview(QStringLiteral("waiting_qr"),
                     QStringLiteral("0772"),
                     QJsonObject{{QStringLiteral("a"), false}}));
    // Toggle a was not edited and follows the server, so its change marks the moment the new
    // overview was applied. Only then does it mean anything that the phone is still 0799 and not
    // 0772, and that b is still off.
    QVERIFY(QTest::qWaitFor([&] { return !b.toggle(QStringLiteral("a")); }, 20 * pollMs));
    QCOMPARE(b.state.ownerPhone(), QStringLiteral("0799"));
    QVERIFY(!b.toggle(QStringLiteral("b")));

    QVERIFY(b.loaded());
    QCOMPARE(b.state.ownerPhone(), QStringLiteral("0772"));
    QVERIFY(b.toggle(QStringLiteral("b")));
}

// The overview is applied before the templates are asked for, so a failure there leaves status and
// poll in place. The load ends at that point, which is why the messages are never requested.
void TestWhatsAppHubState::failedTemplatesKeepTheAppliedOverview()
{
    Bench b(overview(QStringLiteral("waiting_qr")));
    b.bench.server.enqueue("GET",
                           QStringLiteral("whatsapp/templates"),
                           FakeReply::error(500, QStringLiteral("تعذر قراءة القوالب")));
    QVERIFY(b.loaded());
    QCOMPARE(b.state.error(), QStringLiteral("تعذر قراءة القوالب"));
    QCOMPARE(b.state.status(), QStringLiteral("waiting_qr"));
    QVERIFY(b.state.isPolling());
    QCOMPARE(b.bench.server.count("GET", QStringLiteral("whatsapp/messages")), 0);
}

void TestWhatsAppHubState::latestLoadWins()
{
    Bench b(overview(QStringLiteral("connected"), QStringLiteral("0111")));
    // The first load's overview is the slow one.
    b.bench.server.enqueue(
        "GET",
        QStringLiteral("whatsapp/overview"),
        FakeReply::ok(overview(QStringLiteral("connected"), QStringLiteral("0111"))).delayed(400));
    // Queued replies go out in order: the first load gets 0111 after 400 ms, the second gets 0222
    // at once.
    b.bench.server.enqueue(
        "GET",
        QStringLiteral("whatsapp/overview"),
        FakeReply::ok(overview(QStringLiteral("connected"), QStringLiteral("0222"))));
    b.state.load();
    // The first request must have taken the slow reply before the second load starts, or the two
    // loads could receive each other's answers.
    QVERIFY(QTest::qWaitFor([&] { return b.reads() == 1; }));
    QVERIFY(b.loaded());
    QCOMPARE(b.state.ownerPhone(), QStringLiteral("0222"));
    // Until the slow answer is in (the wait ends early when it is applied).
    QVERIFY(!QTest::qWaitFor([&] { return b.state.ownerPhone() != QLatin1String("0222"); }, 600));
    QVERIFY(!b.state.isLoading());
    // The overtaken load doesn't go on to its templates; the single request is the second load's.
    QCOMPARE(b.bench.server.count("GET", QStringLiteral("whatsapp/templates")), 1);
}

void TestWhatsAppHubState::savingStopsAtTheFirstRefusal_data()
{
    QTest::addColumn<bool>("togglesRefused");
    QTest::addColumn<bool>("phoneRefused");
    QTest::addColumn<int>("phoneRequests");
    QTest::addColumn<int>("reads"); // of the overview, the first load's included
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("phone"); // what the state holds afterwards

    // What the user entered stays until a reload brings the server's values back.
    QTest::addRow("toggles refused")
        << true << false << 0 << 1 << QStringLiteral("مرفوض") << QStringLiteral(" 0790 ");
    QTest::addRow("phone refused")
        << false << true << 1 << 1 << QStringLiteral("مرفوض") << QStringLiteral(" 0790 ");
    // The reload makes the second overview read. The fake server keeps answering 0770, so that
    // replaces the typed text.
    QTest::addRow("both saved") << false << false << 1 << 2 << QStringLiteral("تم الحفظ")
                                << QStringLiteral("0770");
}

void TestWhatsAppHubState::savingStopsAtTheFirstRefusal()
{
    QFETCH(bool, togglesRefused);
    QFETCH(bool, phoneRefused);
    QFETCH(int, phoneRequests);
    QFETCH(int, reads);
    QFETCH(QString, told);
    QFETCH(QString, phone);
    Bench b(overview(QStringLiteral("connected")));
    QVERIFY(b.loaded());
    const FakeReply refusal = FakeReply::error(422, QStringLiteral("مرفوض"));
    if (togglesRefused)
        b.bench.server.enqueue("POST", QStringLiteral("whatsapp/toggles"), refusal);
    if (phoneRefused)
        b.bench.server.enqueue("POST", QStringLiteral("whatsapp/preferences"), refusal);
    // Set up after the first load, so only messages from the save are counted.
    QSignalSpy said(&b.state, &WhatsAppHubState::told);
    b.state.setOwnerPhone(QStringLiteral(" 0790 "));
    b.state.saveToggles();
    QVERIFY(b.state.isBusy());
    QVERIFY(b.settled());
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().first().toString(), told);
    QCOMPARE(b.bench.server.count("POST", QStringLiteral("whatsapp/toggles")), 1);
    QCOMPARE(b.bench.server.count("POST", QStringLiteral("whatsapp/preferences")), phoneRequests);
    QCOMPARE(b.reads(), reads);
    QCOMPARE(b.state.ownerPhone(), phone);
    // The typed " 0790 " is sent without its spaces. The condition also protects first(): when the
    // toggles are refused there is no phone request to look at.
    if (!phoneRefused && !togglesRefused)
        QCOMPARE(
            b.bench.server.requests("POST", QStringLiteral("whatsapp/preferences")).first().body,
            QByteArray(R"({"owner_notify_phone":"0790"})"));
}

// The state outlives close() in the hub's last moments: nothing still out may restart the
// poll or move the status.
void TestWhatsAppHubState::closeDropsWhatIsStillOut()
{
    Bench b(overview(QStringLiteral("waiting_qr")));
    QVERIFY(b.loaded());
    QVERIFY(b.state.isPolling());
    // The answer carries a whole overview with another status, so applying it would show. Its 300
    // ms delay lets close() come first.
    b.bench.server.enqueue("POST",
                           QStringLiteral("whatsapp/connect"),
                           FakeReply::ok(QJsonObject{{QStringLiteral("overview"),
                                                      overview(QStringLiteral("connected"))}})
                               .delayed(300));
    b.state.connectLink(false);
    b.state.close();
    QVERIFY(b.state.isClosed());
    QVERIFY(!b.state.isPolling());
    // Created after close(), so a signal sent by close() itself isn't counted.
    QSignalSpy changes(&b.state, &WhatsAppHubState::changed);
    QVERIFY(QTest::qWaitFor([&] { return !b.state.isBusy(); }, 3000));
    QCOMPARE(b.state.status(), QStringLiteral("waiting_qr"));
    QVERIFY(!b.state.isPolling());
    QVERIFY(changes.isEmpty());
    // The count is taken once nothing is out any more; a poll still running would raise it within
    // the 450 ms.
    const int reads = b.reads();
    QVERIFY(!QTest::qWaitFor([&] { return b.reads() != reads; }, 3 * pollMs));
}

// The Q_OBJECT class is defined in this source file, so the code moc makes for it has to be
// included here, after the class.
QTEST_MAIN(TestWhatsAppHubState)
#include "tst_whatsapphubstate.moc"
