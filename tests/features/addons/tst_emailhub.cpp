/*
 * Drives the e-mail hub screen through its widgets and its state object against a fake server,
 * then compares the requests sent, the form fields and the message bar with what is expected. A
 * test builds a DemoBench, queues any special reply, and only then builds Hub, because that
 * constructor opens the screen and with it the first load. It then waits on settled(), acts, and
 * waits again before checking. The tests rely on a queued reply serving one request, with the
 * bench's usual data behind it, so request counts tell loads and reloads apart. QSettings outlives
 * a single test, unlike the bench and the hub.
 */
#include "animationwait.h"
#include "core/utils/postext.h"
#include "demobench.h"
#include "features/addons/emailhubscreen.h"
#include "features/addons/emailhubstate.h"
#include "features/addons/emailschedulescard.h"
#include "features/addons/emailsettingsform.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// Holds the screen under test with its parent window. Nothing here deletes the hub by hand: the
// window is its parent and takes it along when the struct goes out of scope. The accessors look
// the form and the schedules card up among the hub's children.
struct Hub
{
    // Replies meant for the first load must be queued on the bench before this runs, since open()
    // is called here. Replies to later requests can be queued afterwards.
    explicit Hub(DemoBench &bench, bool setupMode = false)
    {
        // The window is shown before the hub is made because isVisible() is true only when the
        // ancestors are shown as well, and several tests rely on it.
        window.resize(1000, 800);
        window.show();
        hub = new EmailHubScreen(&window, bench.registry->api(), setupMode);
        hub->open();
    }
    EmailHubState *state() const { return hub->state(); }
    EmailSettingsForm *form() const { return hub->findChild<EmailSettingsForm *>(); }
    EmailSchedulesCard *schedules() const { return hub->findChild<EmailSchedulesCard *>(); }
    // Runs the event loop until loading, saving and testing are all over, or gives false after 5
    // seconds. With nothing in progress it returns true at once, so it must follow the call that
    // raises a flag. The tests that delete a schedule first wait for a message, a row count or a
    // request count instead of relying on these flags alone.
    bool settled()
    {
        return QTest::qWaitFor(
            [this] {
                return !state()->isLoading() && !state()->isSaving() && !state()->isTesting();
            },
            5000);
    }
    // Looks the dialog up afresh on each poll, since it may be created only after the call that
    // asks for it. Gives null after 3 seconds, so callers verify the result before using it. A
    // dialog of the same name that is still closing could be found here, which is why tests wait
    // for the old one to go first.
    template<typename T>
    T *dialog(const char *name)
    {
        T *found = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                found = PosFind::optional<T>(window, name);
                return found && found->isOpen();
            },
            3000);
        // A dialog that was found but never opened leaves the pointer set, so the outcome of the
        // wait decides and not the pointer.
        return shown ? found : nullptr;
    }
    QWidget window;
    // A QPointer turns null if the screen is deleted before the window, so a later use does not
    // reach a dead object.
    QPointer<EmailHubScreen> hub;
};

// An overview whose settings are empty, with the given providers.
FakeReply blankOverview(const QJsonArray &providers = {})
{
    // Settings is present but empty, and figures, schedules and the last message are missing
    // altogether. That makes the reply an answered read with nothing configured, unlike a refused
    // one.
    return FakeReply::ok(QJsonObject{{QStringLiteral("settings"), QJsonObject()},
                                     {QStringLiteral("providers"), providers}});
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once per row when a
// function of the same name ending in _data exists. The tests share no members; what one needs
// from another run would have to pass through QSettings.
class TestEmailHub : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_emailhub")); }

    void showsTheConfiguredAccount();
    void logRowsFitTheList();
    void blankSettingsTakeTheGmailPreset_data();
    void blankSettingsTakeTheGmailPreset();
    void providersAndPortMoveTheForm();
    void saveSendsTheForm_data();
    void saveSendsTheForm();
    void failedSaveKeepsTheForm();
    void testSavesThenTestsThenReloads_data();
    void testSavesThenTestsThenReloads();
    void reportNowAndSchedules();
    void failedScheduleDeleteIsTold();
    void scheduleDeletePressedTwiceSendsOne();
    void failedLoadKeepsTheWayOut();
    void refusedReadArmsNoSave_data();
    void refusedReadArmsNoSave();
    void passwordNeverLoggedNorStored();
};

// Enough log rows for a scroll bar: each card lies within the list, with no sideways scroll.
void TestEmailHub::logRowsFitTheList()
{
    DemoBench bench;
    QJsonArray items;
    // Rows differ only in the number put into the subject, so the cards should come out alike in
    // width.
    for (int i = 0; i < 30; ++i)
        items.append(
            QJsonObject{{QStringLiteral("subject"), QStringLiteral("تقرير يومي %1").arg(i)},
                        {QStringLiteral("status"), QStringLiteral("sent")},
                        {QStringLiteral("recipient"), QStringLiteral("owner@alnoor.iq")}});
    bench.server.on("GET",
                    QStringLiteral("email/logs"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}}));
    Hub hub(bench);
    QVERIFY(hub.settled());
    auto *logs = hub.hub->findChild<QAbstractButton *>(QStringLiteral("emailLogs"));
    QVERIFY(logs);
    logs->click();
    auto *dialog = hub.dialog<PosDialog>("emailLogDialog");
    QVERIFY(dialog);
    auto *list = dialog->findChild<QListView *>(QStringLiteral("emailLogList"));
    QVERIFY(list);
    // Retried because the list gets its geometry only once the event loop has laid the dialog out.
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    // Read after the vertical scroll bar has appeared: the bar takes its width from the viewport,
    // so an earlier reading could be too large and let a card that is too wide pass.
    const int viewport = list->viewport()->width();
    // The first row is retried until the list has laid its items out again for the narrower
    // viewport. The loop after it can then check the rows without waiting.
    QTRY_VERIFY(list->visualRect(list->model()->index(0, 0)).width() <= viewport);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        QVERIFY(list->visualRect(list->model()->index(row, 0)).width() <= viewport);

    // What the window shows where the list lies is the list, not the hub behind the dialog:
    // the list's own viewport was once left out of the window's repaint until the mouse moved.
    const QRect inDialog(list->viewport()->mapTo(dialog, QPoint()), list->viewport()->size());
    // Same size as the area in the dialog, but measured from the window's corner. The two pictures
    // can then be compared pixel by pixel.
    const QRect inWindow(list->viewport()->mapTo(&hub.window, QPoint()), inDialog.size());
    // Gives the share of differing pixels, from 0 to 1. Pictures of unequal size count as wholly
    // different, which also keeps the pixel loops from reading outside the smaller one.
    const auto differing = [&] {
        // grabWindow() takes what the window is showing, while QWidget::grab() paints the dialog
        // anew. A region left out of the window's repaint is therefore stale in the first picture
        // only.
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(hub.window.winId())
                                 .toImage()
                                 .copy(inWindow)
                                 .convertToFormat(QImage::Format_RGB32);
        // Both pictures are brought to one pixel format, so that the grey values come from the
        // same kind of data.
        const QImage drawn = dialog->grab(inDialog).toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != drawn.size())
            return 1.0;
        qint64 count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            // Grey levels run from 0 to 255, and a difference of up to 24 is let through so that
            // slight rendering differences do not count. Grey 200 against 224 passes, 200 against
            // 225 is counted.
            for (int x = 0; x < shown.width(); ++x)
                count += qAbs(qGray(shown.pixel(x, y)) - qGray(drawn.pixel(x, y))) > 24;
        }
        return double(count) / (qint64(shown.width()) * shown.height());
    };
    // Up to 2% may differ: in an area of 600 by 400, fewer than 4800 of the 240000 pixels. It is
    // retried because the dialog may still be painting. The failure text measures again, so its
    // percentage can differ from the one that failed.
    QTRY_VERIFY2_WITH_TIMEOUT(differing() < 0.02,
                              qPrintable(QStringLiteral("%1% of the list area shows something "
                                                        "else than the list")
                                             .arg(qRound(differing() * 100))),
                              3000);
}

void TestEmailHub::showsTheConfiguredAccount()
{
    // No reply is queued, so the expected account, figures and schedules are the bench's own data.
    // A change to that data has to be followed here.
    DemoBench bench;
    Hub hub(bench, true);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    QVERIFY(h->setupMode());
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailStatus")->text(),
             QStringLiteral("حالة الخدمة: متصل"));
    // The date stands inside Arabic text, so the expected string passes it through the same
    // helper. Whatever the helper adds to the date is part of the comparison.
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailLastTest")->text(),
             QStringLiteral("آخر اختبار: ")
                 + posIsolateLtrRuns(QStringLiteral("2026-12-15 09:42:10")));
    QCOMPARE(hub.state()->provider(), QStringLiteral("gmail"));
    QVERIFY(PosFind::child<PosChoiceChips>(hub.hub, "emailProviders")
                ->chip(QStringLiteral("gmail"))
                ->isChecked());
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailRecipients")->text(),
             QStringLiteral("owner@alnoor.iq, accounts@alnoor.iq"));
    // A configured password is not asked again until the user wants to change it.
    QVERIFY(!hub.state()->passwordShown());
    // isVisibleTo(h) asks whether the field would show if the hub did, so the answer does not
    // depend on the state of the window above it.
    QVERIFY(!PosFind::child<QLineEdit>(hub.hub, "emailPassword")->isVisibleTo(h));
    QVERIFY(PosFind::child<PosTextButton>(hub.hub, "emailChangePassword")->isVisibleTo(h));
    // A preset provider with a host: the host is not edited by hand.
    QVERIFY(!PosFind::child<QLineEdit>(hub.hub, "emailHost")->isEnabled());
    // The test address starts out as the sender's address.
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailTestAddress")->text(),
             PosFind::child<QLineEdit>(hub.hub, "emailFrom")->text());
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailFigures")->text(),
             QStringLiteral("مرسل اليوم: 6 · هذا الشهر: 148 · فشل (30 يوم): 2"));
    QVERIFY(PosFind::child<QLabel>(hub.hub, "emailLastMessage")
                ->text()
                .startsWith(QStringLiteral("آخر رسالة: ")));
    QCOMPARE(PosFind::child<QListView>(hub.hub, "emailSchedules")->model()->rowCount(), 3);
    // Row 1 is the second schedule. The cast holds as long as the list's model is a PosRowModel;
    // static_cast does not check it.
    QCOMPARE(EmailSchedulesCard::scheduleTitle(
                 static_cast<PosRowModel *>(
                     PosFind::child<QListView>(hub.hub, "emailSchedules")->model())
                     ->row(1)),
             QStringLiteral("inventory · weekly @ 08:30"));
    QVERIFY(!PosFind::child<QLabel>(hub.hub, "emailNoSchedules")->isVisibleTo(h));

    // Asking to change the password is what brings the field back. A save after this point sends a
    // password even if the field stays empty, as the rows of saveSendsTheForm show.
    QTest::mouseClick(PosFind::child<PosTextButton>(hub.hub, "emailChangePassword"),
                      Qt::LeftButton);
    QVERIFY(hub.state()->passwordShown());
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "emailPassword")->isVisibleTo(h));
}

// The providers column is JSON text, parsed in the test. The other three columns are what the form
// must show for a store with no settings.
void TestEmailHub::blankSettingsTakeTheGmailPreset_data()
{
    QTest::addColumn<QByteArray>("providers");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("encryption");

    // A complete preset from the server wins over the built-in one in host, port and encryption
    // together.
    QTest::addRow("server preset")
        << QByteArray(R"([{"code": "gmail", "host": "mail.example.iq", "port": 2525,
                          "encryption": "none"}])")
        << QStringLiteral("mail.example.iq") << QStringLiteral("2525") << QStringLiteral("none");
    // A preset without a host is passed over as a whole: its port 2525 is not mixed with the
    // built-in host, and the form shows 587 and tls.
    QTest::addRow("server preset without a host")
        << QByteArray(R"([{"code": "gmail", "port": 2525}])") << QStringLiteral("smtp.gmail.com")
        << QStringLiteral("587") << QStringLiteral("tls");
    QTest::addRow("no presets") << QByteArray("[]") << QStringLiteral("smtp.gmail.com")
                                << QStringLiteral("587") << QStringLiteral("tls");
}

void TestEmailHub::blankSettingsTakeTheGmailPreset()
{
    QFETCH(QByteArray, providers);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, encryption);
    DemoBench bench;
    // Queued ahead of Hub so that the first load gets it.
    bench.server.enqueue("GET",
                         QStringLiteral("email/overview"),
                         blankOverview(QJsonDocument::fromJson(providers).array()));
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailHost")->text(), host);
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailPort")->text(), port);
    QCOMPARE(hub.state()->encryption(), encryption);
    // The combo is compared by its data, the value the state holds, and not by the label the user
    // reads.
    QCOMPARE(PosFind::child<QComboBox>(hub.hub, "emailEncryption")->currentData().toString(),
             encryption);
    // With no sender known, the test address has nothing to copy and stays empty too.
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "emailFrom")->text().isEmpty());
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "emailTestAddress")->text().isEmpty());
    // No password is configured, so the field is open from the start, without the change button.
    QVERIFY(hub.state()->passwordShown());
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailStatus")->text(),
             QStringLiteral("حالة الخدمة: غير مفعّل"));
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailLastTest")->text(),
             QStringLiteral("آخر اختبار: ") + posIsolateLtrRuns(QStringLiteral("—")));
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailFigures")->text(),
             QStringLiteral("مرسل اليوم: 0 · هذا الشهر: 0 · فشل (30 يوم): 0"));
    QVERIFY(!PosFind::child<QLabel>(hub.hub, "emailLastMessage")->isVisibleTo(h));
    QVERIFY(PosFind::child<QLabel>(hub.hub, "emailNoSchedules")->isVisibleTo(h));
    // A missing is_enabled counts as on in the form, although the status line above says the
    // service is not active.
    QVERIFY(PosFind::child<PosSwitch>(hub.hub, "emailEnabled")->isChecked());
}

void TestEmailHub::providersAndPortMoveTheForm()
{
    DemoBench bench;
    // Written before the preset is tapped, since the tap reads the host from here. It goes into
    // the persistent settings, so the test takes it out again at its end.
    QSettings().setValue(QStringLiteral("client/smtp/outlook_host"),
                         QStringLiteral("smtp.outlook.example"));
    bench.server.enqueue("GET", QStringLiteral("email/overview"), blankOverview());
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;

    // The built-in host of a preset is the client's setting.
    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(hub.hub, "emailProviders")->chip(QStringLiteral("outlook")),
        Qt::LeftButton);
    QCOMPARE(hub.state()->provider(), QStringLiteral("outlook"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailHost")->text(),
             QStringLiteral("smtp.outlook.example"));
    QVERIFY(!PosFind::child<QLineEdit>(hub.hub, "emailHost")->isEnabled());
    // The caption belongs to the wrapper around the line edit. The cast gives null if the direct
    // parent is no PosFormField, and the check below then stops the test.
    auto *passwordField = qobject_cast<PosFormField *>(
        PosFind::child<QLineEdit>(hub.hub, "emailPassword")->parentWidget());
    QVERIFY(passwordField);
    QCOMPARE(passwordField->caption(), QStringLiteral("كلمة المرور"));

    // The port carries the encryption with it: 465 is SSL, 587 TLS, others leave it.
    QLineEdit *port = PosFind::child<QLineEdit>(hub.hub, "emailPort");
    // Selecting first makes the typed digits replace the old port instead of being added to it.
    // Keys are used and not setText() because QLineEdit emits textEdited only for edits by the
    // user.
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("465"));
    QCOMPARE(hub.state()->encryption(), QStringLiteral("ssl"));
    // Typing passes through 2 and then 25. Neither carries an encryption, so the ssl set by 465
    // has to remain.
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("25"));
    QCOMPARE(hub.state()->encryption(), QStringLiteral("ssl"));
    QCOMPARE(PosFind::child<QComboBox>(hub.hub, "emailEncryption")->currentData().toString(),
             QStringLiteral("ssl"));
    // The spaces are typed as well: the port is trimmed before it is compared, so it still counts
    // as 587 and moves ssl to tls.
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral(" 587 "));
    QCOMPARE(hub.state()->encryption(), QStringLiteral("tls"));

    // Custom keeps what is there and lets the host be typed.
    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(hub.hub, "emailProviders")->chip(QStringLiteral("custom")),
        Qt::LeftButton);
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailHost")->text(),
             QStringLiteral("smtp.outlook.example"));
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "emailHost")->isEnabled());
    // A host that no preset has, so a later match with the preset's host can come only from the
    // tap overwriting it.
    PosFind::child<QLineEdit>(hub.hub, "emailHost")->setText(QStringLiteral("mail.my-store.iq"));
    // Tapping a preset, even the chosen one, overwrites host, port and encryption again.
    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(hub.hub, "emailProviders")->chip(QStringLiteral("gmail")),
        Qt::LeftButton);
    // Gmail is already chosen here. A tap that acted only on a change of provider would leave 2525
    // in the field, but 587 is expected below.
    PosFind::child<QLineEdit>(hub.hub, "emailPort")->setText(QStringLiteral("2525"));
    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(hub.hub, "emailProviders")->chip(QStringLiteral("gmail")),
        Qt::LeftButton);
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailHost")->text(),
             QStringLiteral("smtp.gmail.com"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailPort")->text(), QStringLiteral("587"));
    QVERIFY(h->findChild<QLabel *>(QStringLiteral("emailGmailNote"))->isVisibleTo(h));
    // Other tests read the same settings, and a host left behind would change what the outlook
    // preset fills in.
    QSettings().remove(QStringLiteral("client/smtp/outlook_host"));
}

// The rows cover the three ways a password can go out: not at all, empty, and as typed. They also
// carry the port and username fallbacks.
void TestEmailHub::saveSendsTheForm_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QByteArray>("tail"); // the body from "additional_recipients" on

    // The configured password was not touched, so the body has no smtp_password key at all. The
    // spaces around port and username are trimmed away.
    QTest::addRow("configured password kept")
        << true << false << QStringLiteral(" 465 ") << QStringLiteral(" smtp-user ")
        << QByteArray(R"("additional_recipients":"a@x.iq, b@x.iq","is_enabled":false})");
    // Once a change is asked for, the empty field is sent as an empty string and is not left out.
    // The port "abc" is no number and falls back to 587, and the empty username falls back to the
    // sender's address.
    QTest::addRow("changed to an empty one")
        << true << true << QStringLiteral("abc") << QString()
        << QByteArray(
               R"("additional_recipients":"a@x.iq, b@x.iq","is_enabled":false,"smtp_password":""})");
    // The password keeps its leading and trailing space, unlike the other text fields: a space may
    // belong to it. The empty port also becomes 587.
    QTest::addRow("none configured: sent as typed")
        << false << false << QString() << QString()
        << QByteArray(
               R"("additional_recipients":"a@x.iq, b@x.iq","is_enabled":false,"smtp_password":" p@ss "})");
}

void TestEmailHub::saveSendsTheForm()
{
    QFETCH(bool, configured);
    QFETCH(bool, change);
    QFETCH(QString, port);
    QFETCH(QString, username);
    QFETCH(QByteArray, tail);
    DemoBench bench;
    // The sender has spaces around it to show that loaded values are trimmed on the way out too.
    // The switch starts on, so that one click must send false.
    QJsonObject settings{{QStringLiteral("provider"), QStringLiteral("custom")},
                         {QStringLiteral("from_email"), QStringLiteral(" shop@x.iq ")},
                         {QStringLiteral("smtp_host"), QStringLiteral("mail.x.iq")},
                         {QStringLiteral("password_configured"), configured},
                         {QStringLiteral("is_enabled"), true}};
    bench.server.enqueue("GET",
                         QStringLiteral("email/overview"),
                         FakeReply::ok(QJsonObject{{QStringLiteral("settings"), settings}}));
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    // The password field is open exactly when none is configured.
    QCOMPARE(hub.state()->passwordShown(), !configured);
    // The row that changes a configured password opens the field and types nothing. Only the row
    // without a configured one fills it, and the first row leaves the password alone.
    if (change)
        QTest::mouseClick(PosFind::child<PosTextButton>(hub.hub, "emailChangePassword"),
                          Qt::LeftButton);
    else if (!configured)
        PosFind::child<QLineEdit>(hub.hub, "emailPassword")->setText(QStringLiteral(" p@ss "));
    PosFind::child<QLineEdit>(hub.hub, "emailPort")->setText(port);
    PosFind::child<QLineEdit>(hub.hub, "emailUsername")->setText(username);
    PosFind::child<QLineEdit>(hub.hub, "emailRecipients")
        ->setText(QStringLiteral("  a@x.iq, b@x.iq "));
    QTest::mouseClick(PosFind::child<PosSwitch>(hub.hub, "emailEnabled"), Qt::LeftButton);
    QTest::mouseClick(PosFind::child<PosBusyButton>(hub.hub, "emailSave"), Qt::LeftButton);
    // Checked before the event loop runs again: the click itself must raise the flag and disable
    // the button, or a second click could send a second save.
    QVERIFY(hub.state()->isSaving());
    QVERIFY(!PosFind::child<PosBusyButton>(hub.hub, "emailSave")->isEnabled());
    QVERIFY(hub.settled());

    const QList<RecordedRequest> sent
        = bench.server.requests("PUT", QStringLiteral("email/settings"));
    // One click, one PUT.
    QCOMPARE(sent.size(), 1);
    // Derived from the row: " 465 " gives 465, while "abc" and the empty text give the default
    // 587.
    const QByteArray portText = port.trimmed() == QLatin1String("465") ? "465" : "587";
    // An empty username is replaced by the trimmed sender, otherwise the trimmed username is sent.
    const QByteArray user = username.trimmed().isEmpty() ? "shop@x.iq" : "smtp-user";
    // A port put in by the program moves no encryption; only typing does.
    const QByteArray encryption = "tls";
    // Compared byte for byte, so the order of the keys counts as well as their values. The first
    // row gives port 465 with tls and the user smtp-user, and its tail closes the object.
    QCOMPARE(sent.first().body,
             QByteArray(R"({"provider":"custom","smtp_host":"mail.x.iq","smtp_port":)") + portText
                 + R"(,"smtp_encryption":")" + encryption + R"(","smtp_username":")" + user
                 + R"(","from_email":"shop@x.iq","from_name":"",)" + tail);
    QCOMPARE(TestReading::messageBarText(h), QStringLiteral("تم حفظ إعدادات البريد"));
    // One read from opening the hub, one from the reload after the save succeeded.
    QCOMPARE(bench.server.count("GET", QStringLiteral("email/overview")), 2);
}

void TestEmailHub::failedSaveKeepsTheForm()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    // Nothing is queued for the save: the bench's own server refuses this address. The second
    // field is valid, to show that good input survives a refusal as well.
    PosFind::child<QLineEdit>(hub.hub, "emailFrom")->setText(QStringLiteral("not-an-address"));
    PosFind::child<QLineEdit>(hub.hub, "emailFromName")->setText(QStringLiteral("اسم جديد"));
    hub.form()->save();
    QVERIFY(hub.settled());
    QCOMPARE(TestReading::messageBarText(h), QStringLiteral("البريد الإلكتروني غير صالح"));
    // Still only the first load. A reload after a failed save would write the server's values over
    // what the user typed.
    QCOMPARE(bench.server.count("GET", QStringLiteral("email/overview")), 1);
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailFrom")->text(),
             QStringLiteral("not-an-address"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailFromName")->text(),
             QStringLiteral("اسم جديد"));
    // The button must come back after a failure, or the user could not correct the address and
    // save again.
    QVERIFY(PosFind::child<PosBusyButton>(hub.hub, "emailSave")->isEnabled());
}

// The rows cover a message from the server, an answer without one, and a refusal. An empty address
// sends an empty object, not an empty test_email.
void TestEmailHub::testSavesThenTestsThenReloads_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("answer"); // the test's answer; empty: the demo's
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("bar");

    QTest::addRow("demo success") << QStringLiteral(" me@x.iq ") << QByteArray()
                                  << QByteArray(R"({"test_email":"me@x.iq"})")
                                  << QStringLiteral("تم إرسال رسالة الاختبار بنجاح");
    // The answer is a success with no message in it, so the bar falls back to the screen's own
    // text.
    QTest::addRow("no message") << QString() << QByteArray(R"({"status": true})")
                                << QByteArray("{}") << QStringLiteral("تم الاختبار");
    // The refusal comes from the bench for this address. Its text starts with the word the test
    // looks for to decide whether to check the failed status as well.
    QTest::addRow("refused") << QStringLiteral("fail@x.iq") << QByteArray()
                             << QByteArray(R"({"test_email":"fail@x.iq"})")
                             << QStringLiteral("فشل الاتصال بخادم SMTP: بيانات الدخول غير صحيحة");
}

void TestEmailHub::testSavesThenTestsThenReloads()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, body);
    QFETCH(QString, bar);
    DemoBench bench;
    // Only the row that brings its own answer queues one; the others are answered by the bench.
    if (!answer.isEmpty())
        bench.server.enqueue(
            "POST", QStringLiteral("email/test"), FakeReply::json(TestReading::object(answer)));
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    PosFind::child<QLineEdit>(hub.hub, "emailTestAddress")->setText(address);
    QTest::mouseClick(PosFind::child<PosBusyButton>(hub.hub, "emailTest"), Qt::LeftButton);
    // Raised by the click itself, before any reply has been handled, and the button is disabled
    // with it.
    QVERIFY(hub.state()->isTesting());
    QVERIFY(!PosFind::child<PosBusyButton>(hub.hub, "emailTest")->isEnabled());
    QVERIFY(hub.settled());
    // The test button stores the form first, so the server tests the settings on the screen and
    // not older ones.
    QCOMPARE(bench.server.count("PUT", QStringLiteral("email/settings")), 1);
    QCOMPARE(bench.server.requests("POST", QStringLiteral("email/test")).first().body, body);
    QCOMPARE(TestReading::messageBarText(h), bar);
    // Load, the save's reload, the test's reload; the state comes from the server.
    QCOMPARE(bench.server.count("GET", QStringLiteral("email/overview")), 3);
    // The last reload fills the form again, so the address typed for the test is replaced by the
    // sender's.
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "emailTestAddress")->text(),
             PosFind::child<QLineEdit>(hub.hub, "emailFrom")->text());
    if (bar.startsWith(QStringLiteral("فشل")))
        QCOMPARE(PosFind::child<QLabel>(hub.hub, "emailStatus")->text(),
                 QStringLiteral("حالة الخدمة: فشل الاتصال"));

    // A test whose save fails is still sent, and still reloads.
    PosFind::child<QLineEdit>(hub.hub, "emailFrom")->setText(QStringLiteral("broken"));
    // The bad sender makes the save fail. The read count goes from 3 to 4 and not to 5, because a
    // failed save does not reload while the test after it does.
    hub.form()->test();
    QVERIFY(hub.settled());
    QCOMPARE(bench.server.count("POST", QStringLiteral("email/test")), 2);
    QCOMPARE(bench.server.count("GET", QStringLiteral("email/overview")), 4);
}

void TestEmailHub::reportNowAndSchedules()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;

    // Report now: the first type, then another that the server refuses; nothing reloads.
    hub.schedules()->sendNow();
    // Followed until each closes: the next opens once the one before it is gone.
    QPointer<PosDialog> dialog = hub.dialog<PosDialog>("emailSendNowDialog");
    QVERIFY(dialog);
    // The bench's data names four report types.
    QCOMPARE(dialog->findChild<QComboBox *>()->count(), 4);
    dialog->confirm();
    // Waits for the text itself, since sending a report sets none of the flags this test could ask
    // settled() about with certainty.
    QVERIFY(QTest::qWaitFor([&] {
        return TestReading::messageBarText(h) == QStringLiteral("تمت جدولة إرسال التقرير");
    }));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("email/send-report")).first().body,
             QByteArray(R"({"report_type":"daily_sales","attach_csv":true})"));
    // Both dialogs have the same name. Without this wait the next lookup could return the one
    // still closing.
    QVERIFY(AnimationWait::gone(dialog));
    hub.schedules()->sendNow();
    dialog = hub.dialog<PosDialog>("emailSendNowDialog");
    QVERIFY(dialog);
    // The fourth and last report type, the one the bench has no data for.
    dialog->findChild<QComboBox *>()->setCurrentIndex(3);
    dialog->confirm();
    QVERIFY(QTest::qWaitFor([&] {
        return TestReading::messageBarText(h) == QStringLiteral("لا توجد بيانات لهذا التقرير بعد");
    }));
    // Two reports were asked for, one accepted and one refused, and the hub has still read only
    // once.
    QCOMPARE(bench.server.count("GET", QStringLiteral("email/overview")), 1);

    // Cancelling sends nothing.
    QVERIFY(AnimationWait::gone(dialog));
    hub.schedules()->addSchedule();
    dialog = hub.dialog<PosDialog>("emailScheduleDialog");
    QVERIFY(dialog);
    dialog->reject();
    // A request that must not come cannot be waited for, so the test gives it 300 ms to show up
    // before counting.
    QTest::qWait(300);
    QCOMPARE(bench.server.count("POST", QStringLiteral("email/schedules")), 0);

    // A new schedule goes with its fixed keys, in order, and the list reloads.
    hub.schedules()->addSchedule();
    dialog = hub.dialog<PosDialog>("emailScheduleDialog");
    QVERIFY(dialog);
    // Index 1 is weekly, as the body below shows. The report type is left at the first entry,
    // daily_sales.
    dialog->findChild<QComboBox *>(QStringLiteral("emailScheduleFrequency"))->setCurrentIndex(1);
    // The time is trimmed but not reshaped: " 7:5 " goes out as 7:5, with no zeros added.
    dialog->findChild<QLineEdit *>(QStringLiteral("emailScheduleTime"))
        ->setText(QStringLiteral(" 7:5 "));
    dialog->confirm();
    // Three schedules came with the bench, and the fourth appears only through the reload after
    // the POST.
    QVERIFY(QTest::qWaitFor([&] {
        return PosFind::child<QListView>(hub.hub, "emailSchedules")->model()->rowCount() == 4;
    }));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("email/schedules")).first().body,
             QByteArray(R"({"report_type":"daily_sales","frequency":"weekly","send_time":"7:5",)"
                        R"("is_enabled":true,"attach_csv":true})"));

    // Deleting one goes by its id and reloads.
    hub.state()->deleteSchedule(2);
    QVERIFY(QTest::qWaitFor([&] {
        return PosFind::child<QListView>(hub.hub, "emailSchedules")->model()->rowCount() == 3;
    }));
    QCOMPARE(bench.server.requests("DELETE", QStringLiteral("email/schedules/2")).size(), 1);

    // Without report types both dialogs ask for "daily".
    bench.server.enqueue(
        "GET",
        QStringLiteral("email/overview"),
        FakeReply::ok(TestReading::object(R"({"settings": {"from_email": "a@b.iq"}})")));
    // The queued reply has no report types and replaces what the first load brought. The state
    // must be settled before a dialog is opened, as the dialog takes its choices from it.
    hub.state()->load();
    QVERIFY(hub.settled());
    QVERIFY(AnimationWait::gone(dialog));
    hub.schedules()->sendNow();
    dialog = hub.dialog<PosDialog>("emailSendNowDialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QComboBox *>()->count(), 0);
    dialog->confirm();
    // The third report in this test: the refused one counts too, since it also reached the server.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("POST", QStringLiteral("email/send-report")) == 3; }));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("email/send-report")).last().body,
             QByteArray(R"({"report_type":"daily","attach_csv":true})"));
}

void TestEmailHub::failedScheduleDeleteIsTold()
{
    DemoBench bench;
    // Only the DELETE fails; the reads before and after it get the bench's usual data.
    bench.server.enqueue("DELETE",
                         QStringLiteral("email/schedules/3"),
                         FakeReply::error(500, QStringLiteral("خطأ في الخادم")));
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    hub.state()->deleteSchedule(3);
    // The message comes first and the reload after it, so the test waits for the text and then for
    // the load to end. Counting reads straight after the message could find one too few.
    QVERIFY(QTest::qWaitFor([&] { return !TestReading::messageBarText(h).isEmpty(); }));
    QVERIFY(hub.settled());
    // The hub tells the server's own message, on a 500 too.
    QCOMPARE(TestReading::messageBarText(h), QStringLiteral("خطأ في الخادم"));
    // Told, then shown as the server holds it.
    QCOMPARE(bench.server.count("GET", QStringLiteral("email/overview")), 2);
    // The refused schedule is still in the list, because the rows come from the reload and are not
    // removed ahead of the answer.
    QCOMPARE(PosFind::child<QListView>(hub.hub, "emailSchedules")->model()->rowCount(), 3);
}

void TestEmailHub::scheduleDeletePressedTwiceSendsOne()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    // The delay of 300 ms keeps the first DELETE unanswered while the second call arrives. With an
    // immediate answer the two calls might not overlap.
    bench.server.enqueue(
        "DELETE", QStringLiteral("email/schedules/3"), FakeReply::ok().delayed(300));
    hub.state()->deleteSchedule(3);
    hub.state()->deleteSchedule(3);
    // The second read shows that the delete was answered and its reload sent. Only then is the
    // number of DELETE requests final.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("email/overview")) == 2; }));
    QVERIFY(hub.settled());
    QCOMPARE(bench.server.count("DELETE", QStringLiteral("email/schedules/3")), 1);
    // Once answered, the row's action works again.
    hub.state()->deleteSchedule(2);
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("DELETE", QStringLiteral("email/schedules/2")) == 1; }));
}

void TestEmailHub::failedLoadKeepsTheWayOut()
{
    DemoBench bench;
    // One refusal is queued, so the retry further down gets the bench's normal reply.
    bench.server.enqueue("GET",
                         QStringLiteral("email/overview"),
                         FakeReply::error(422, QStringLiteral("الخدمة غير مفعّلة لهذا المتجر")));
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    QVERIFY(!hub.state()->error().isEmpty());
    QVERIFY(h->findChild<QLabel *>(QStringLiteral("emailError"))->isVisible());
    // The title, its close button and a retry stay on the failure.
    QVERIFY(PosFind::child<QLabel>(h, "posPanelDialogTitle")->isVisible());
    QCOMPARE(h->title(), QStringLiteral("خدمة البريد الإلكتروني"));
    QVERIFY(PosFind::child<PosIconButton>(h, "posPanelDialogClose")->isVisible());
    QVERIFY(PosFind::child<PosIconButton>(h, "posPanelDialogClose")->isEnabled());
    QVERIFY(PosFind::child<PosFilledButton>(hub.hub, "emailRetry")->isVisible());
    // The retry must clear the error and show the form within the same screen, without opening it
    // again.
    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "emailRetry"), Qt::LeftButton);
    QVERIFY(hub.settled());
    QVERIFY(hub.state()->error().isEmpty());
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "emailFrom")->isVisible());

    // Connected before the click, because a spy records only what is emitted after it exists.
    QSignalSpy answers(h, &PosModalOverlay::finished);
    QTest::mouseClick(PosFind::child<PosIconButton>(h, "posPanelDialogClose"), Qt::LeftButton);
    QCOMPARE(answers.size(), 1);
    // The close button answers yes even though nothing was saved in this test.
    QCOMPARE(answers.first().first().value<PosModalOverlay::Result>(),
             PosModalOverlay::Result::yes);
}

// The shared rows are built around a well-formed reply; the test fetches the resulting answer
// column.
void TestEmailHub::refusedReadArmsNoSave_data()
{
    RefusedReads::addRows(R"({"settings":{"from_email":"a@b.iq"}})");
}

// A refused or malformed read shows the failure: the preset that would fill an empty form is
// never saved over the store's real mail settings.
void TestEmailHub::refusedReadArmsNoSave()
{
    QFETCH(QByteArray, answer);
    DemoBench bench;
    // Arranged before Hub, so that the very first read is the refused one.
    RefusedReads::serve(bench.server, "GET", QStringLiteral("email/overview"), answer);
    Hub hub(bench);
    QVERIFY(hub.settled());
    EmailHubScreen *h = hub.hub;
    QVERIFY(!hub.state()->error().isEmpty());
    QVERIFY(h->findChild<QLabel *>(QStringLiteral("emailError"))->isVisible());
    // The form exists but is hidden, so save() below can still be reached without a button.
    QVERIFY(!PosFind::child<QLineEdit>(hub.hub, "emailFrom")->isVisible());
    // Called directly and not by a click: the save itself must refuse when no settings were read,
    // and not depend on the form being hidden.
    hub.form()->save();
    // Gives an unwanted request time to arrive before the counts are taken.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("email/settings")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("email/settings")), 0);
}

void TestEmailHub::passwordNeverLoggedNorStored()
{
    // Static because a message handler is a plain function pointer: the lambda can capture
    // nothing, so it cannot reach an ordinary local. The list is cleared as it would keep lines
    // from an earlier run.
    static QStringList logged;
    logged.clear();
    // Installed before the bench and the hub exist, so that messages from their construction are
    // collected too.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { logged.append(text); });
    const QString secret = QStringLiteral("Zq-7-secret-pass");
    {
        // The inner scope destroys the hub and the bench while the handler is still in place, so
        // messages written on teardown are checked as well.
        DemoBench bench;
        bench.server.enqueue("GET", QStringLiteral("email/overview"), blankOverview());
        Hub hub(bench);
        QVERIFY(hub.settled());
        EmailHubScreen *h = hub.hub;
        QLineEdit *field = PosFind::child<QLineEdit>(hub.hub, "emailPassword");
        // The echo mode hides the text on the screen, and the input hint tells input methods that
        // the content is sensitive and should not be kept for prediction.
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(field->inputMethodHints() & Qt::ImhSensitiveData);
        PosFind::child<QLineEdit>(hub.hub, "emailFrom")->setText(QStringLiteral("shop@x.iq"));
        QTest::keyClicks(field, secret);
        QVERIFY(!field->displayText().contains(QLatin1String("secret")));
        hub.form()->save();
        QVERIFY(hub.settled());
        // Sent once, in its one request, and nowhere else.
        const QList<RecordedRequest> all = bench.server.requests();
        // Looks through the bodies of all recorded requests. The password has only letters, digits
        // and hyphens, which JSON leaves unescaped, so a plain byte search finds it.
        int carrying = 0;
        for (const RecordedRequest &request : all)
            carrying += request.body.contains(secret.toUtf8()) ? 1 : 0;
        QCOMPARE(carrying, 1);
        // The reload leaves the typed password in its field; closing wipes it.
        QCOMPARE(field->text(), secret);
        // The field is read right after the call, with no event loop between them, so the wipe
        // must happen inside dismiss() itself.
        h->dismiss();
        QCOMPARE(field->text(), QString());
    }
    // Put back before the list is walked: a message arriving during the loop would otherwise be
    // appended to the very list being read.
    qInstallMessageHandler(previous);
    for (const QString &line : std::as_const(logged))
        QVERIFY2(!line.contains(secret), qPrintable(line));
    QSettings settings;
    // Writes pending changes out first, or the file read below could miss a value that is still
    // only in memory.
    settings.sync();
    QFile file(settings.fileName());
    // The file may not exist if nothing was ever stored, and that is no failure. The values are
    // also checked key by key below, whatever the storage behind them.
    if (file.open(QIODevice::ReadOnly))
        QVERIFY(!file.readAll().contains(secret.toUtf8()));
    for (const QString &key : settings.allKeys())
        QVERIFY(!settings.value(key).toString().contains(secret));
}

// The class has Q_OBJECT but is defined in a source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestEmailHub)
#include "tst_emailhub.moc"
