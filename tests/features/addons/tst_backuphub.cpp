/*
 * Checks the backup screen: what it lists, and how it creates and restores backups under a
 * passphrase, against an in-process bench that answers and records requests. A test builds a
 * bench, opens the screen through Hub and waits for the first load before acting. The common rule
 * is that entries are cleared only by a success or by closing: after a refusal the passphrase, the
 * tick and the selection stay for another try. Refusals made by the screen itself must reach the
 * server with nothing, which the tests prove by waiting and then counting requests.
 */
#include "demobench.h"
#include "features/addons/backuphubscreen.h"
#include "posfind.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/posswitch.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// One opened screen with the window that holds it. The QPointer turns null if the screen is
// deleted before the window.
struct Hub
{
    explicit Hub(DemoBench &bench)
    {
        window.resize(1000, 760);
        window.show();
        hub = new BackupHubScreen(&window, bench.registry->api());
        hub->open();
    }
    // Spins the event loop until neither a load nor a create or restore is running, and returns
    // false after five seconds. A finished create is followed by a reload, and the checks after it
    // need both to be over.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !hub->isLoading() && !hub->isWorking(); }, 5000);
    }
    QWidget window;
    QPointer<BackupHubScreen> hub;
};

} // namespace

class TestBackupHub : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first bench.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_backuphub")); }

    void showsCountAndBackups();
    void backupCardTexts_data();
    void backupCardTexts();
    void createsUnderAPassphrase_data();
    void createsUnderAPassphrase();
    void restoreNeedsSelectionAndConfirmation();
    void restoreRefusedKeepsTheEntry();
    void statusFalseIsNoSuccess();
    void restoresAndClearsTheConfirmation();
    void passphrasesMaskedAndClearedOnClose();
    void closeButtonAnswersYesEscapeNone();
};

void TestBackupHub::showsCountAndBackups()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    // The count comes from the server's statistics and not from the length of the list, so 3
    // completed beside 2 listed is correct.
    QCOMPARE(hub.hub->completedBackups(), 3);
    QCOMPARE(hub.hub->backups().size(), 2);
    QVERIFY(PosFind::child<PosSwitch>(hub.hub, "backupIncludePlugins")->isChecked());

    // No backups, no stats, plug-in data off by the store's default.
    bench.server.enqueue(
        "GET",
        QStringLiteral("backup/overview"),
        FakeReply::ok(TestReading::object(R"({"settings": {"include_plugin_data": false}})")));
    // The list holds a bare number where an object belongs. Such an entry is left out, so the
    // result is an empty list and not one blank card.
    bench.server.enqueue(
        "GET", QStringLiteral("backup"), FakeReply::ok(TestReading::object(R"({"items": [5]})")));
    hub.hub->load();
    QVERIFY(hub.settled());
    QCOMPARE(hub.hub->completedBackups(), 0);
    QVERIFY(hub.hub->backups().isEmpty());
    QVERIFY(!PosFind::child<PosSwitch>(hub.hub, "backupIncludePlugins")->isChecked());
    QVERIFY(hub.hub->findChild<QLabel *>(QStringLiteral("backupNone"))->isVisibleTo(hub.hub));
}

void TestBackupHub::backupCardTexts_data()
{
    QTest::addColumn<QByteArray>("backup");
    QTest::addColumn<QString>("title");

    // Sizes are cut down to whole kilobytes of 1024 bytes: 1023 gives 0 and not 1.
    QTest::addRow("under a KB") << QByteArray(R"({"id": 7, "rows_count": 12, "size_bytes": 1023})")
                                << QStringLiteral("نسخة #7 · 12 صف · 0 KB");
    // A missing rows_count is shown as 0, and 2048 / 1024 gives 2.
    QTest::addRow("two KB") << QByteArray(R"({"id": 8, "size_bytes": 2048})")
                            << QStringLiteral("نسخة #8 · 0 صف · 2 KB");
}

void TestBackupHub::backupCardTexts()
{
    QFETCH(QByteArray, backup);
    QFETCH(QString, title);
    QCOMPARE(BackupHubScreen::backupTitle(TestReading::object(backup.constData())), title);
    // The creation time is shown as it came when it can't be read as a date, as "x" shows here.
    // This check doesn't depend on the row.
    QCOMPARE(BackupHubScreen::backupDetails(
                 TestReading::object(R"({"created_at": "x", "tables_count": 4})")),
             QStringLiteral("x\nالجداول: 4"));
}

void TestBackupHub::createsUnderAPassphrase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("include");
    QTest::addColumn<QByteArray>("body"); // empty: refused before sending

    // The length is taken after trimming: 11 characters are typed, 7 remain, and the minimum is 8.
    QTest::addRow("seven between blanks") << QStringLiteral("  1234567  ") << true << QByteArray();
    // 10 typed characters leave exactly 8, which is enough, and the trimmed text is what goes out.
    QTest::addRow("eight between blanks")
        << QStringLiteral(" 12345678 ") << true
        << QByteArray(R"({"passphrase":"12345678","include_plugin_data":true})");
    // Blanks inside the passphrase are kept; only the outer ones go.
    QTest::addRow("without add-on data")
        << QStringLiteral("long enough") << false
        << QByteArray(R"({"passphrase":"long enough","include_plugin_data":false})");
}

// Takes one of two paths by row: an empty expected body means the screen must refuse, and
// otherwise the request, the busy state and the reload are checked.
void TestBackupHub::createsUnderAPassphrase()
{
    QFETCH(QString, typed);
    QFETCH(bool, include);
    QFETCH(QByteArray, body);
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase")->setText(typed);
    PosFind::child<PosSwitch>(hub.hub, "backupIncludePlugins")->setChecked(include);
    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "backupCreate"), Qt::LeftButton);
    if (body.isEmpty()) {
        QCOMPARE(TestReading::messageBarText(hub.hub),
                 QStringLiteral("كلمة المرور 8 أحرف على الأقل"));
        // Leaves time for a request that should not exist to arrive before the count is taken.
        QTest::qWait(150);
        QCOMPARE(bench.server.count("POST", QStringLiteral("backup/create")), 0);
        // The text stays exactly as typed, outer blanks included, so the user can add to it.
        QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase")->text(), typed);
        return;
    }
    // The busy state is up as soon as the click returns, which keeps a second click from starting
    // another backup.
    QVERIFY(hub.hub->isWorking());
    QVERIFY(!PosFind::child<PosFilledButton>(hub.hub, "backupCreate")->isEnabled());
    QCOMPARE(PosFind::child<PosFilledButton>(hub.hub, "backupCreate")->text(),
             QStringLiteral("جاري العمل..."));
    QVERIFY(hub.settled());
    const QList<RecordedRequest> sent
        = bench.server.requests("POST", QStringLiteral("backup/create"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, body);
    QCOMPARE(TestReading::messageBarText(hub.hub),
             QStringLiteral("تم إنشاء نسخة احتياطية لمتجرك فقط"));
    // The passphrase went with its request; the reload puts the switch back to the default.
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase")->text().isEmpty());
    QVERIFY(PosFind::child<PosSwitch>(hub.hub, "backupIncludePlugins")->isChecked());
    // One more than the 2 listed and 3 counted at the start, which shows that the screen read both
    // again after the create.
    QCOMPARE(hub.hub->backups().size(), 3);
    QCOMPARE(hub.hub->completedBackups(), 4);
}

// Checks the two guards one at a time, selection first and confirmation second. Each step meets
// one condition and leaves out the other, so the message tells which guard stopped it. The
// passphrase stays empty throughout and is not what stops it.
void TestBackupHub::restoreNeedsSelectionAndConfirmation()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->setChecked(true);
    QTest::mouseClick(PosFind::child<PosOutlinedButton>(hub.hub, "backupRestore"), Qt::LeftButton);
    QCOMPARE(TestReading::messageBarText(hub.hub), QStringLiteral("اختر نسخة للاستعادة"));
    hub.hub->select(3);
    PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->setChecked(false);
    QTest::mouseClick(PosFind::child<PosOutlinedButton>(hub.hub, "backupRestore"), Qt::LeftButton);
    QCOMPARE(TestReading::messageBarText(hub.hub),
             QStringLiteral("يجب تأكيد استبدال بيانات المتجر"));
    // One wait covers both clicks above, since neither may have sent anything.
    QTest::qWait(150);
    QCOMPARE(bench.server.count("POST", QStringLiteral("backup/restore")), 0);
}

// The passphrase is judged by the server, so a wrong one makes a full round trip. All three
// entries must survive it, and the second attempt relies on that: it changes only the passphrase.
void TestBackupHub::restoreRefusedKeepsTheEntry()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    hub.hub->select(3);
    PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")
        ->setText(QStringLiteral("wrong one"));
    PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->setChecked(true);
    hub.hub->restore();
    QVERIFY(hub.settled());
    QCOMPARE(TestReading::messageBarText(hub.hub), QStringLiteral("كلمة مرور النسخة غير صحيحة"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")->text(),
             QStringLiteral("wrong one"));
    QVERIFY(PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->isChecked());
    QCOMPARE(hub.hub->selectedBackup(), std::optional<qint64>(3));

    // An empty passphrase goes as it is; the server judges it.
    PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")->clear();
    hub.hub->restore();
    QVERIFY(hub.settled());
    // The last request is the second attempt. It still carries backup 3 and the confirmation, kept
    // from the first.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("backup/restore")).last().body,
             QByteArray(R"({"backup_id":3,"passphrase":"","confirm":true})"));
}

// A reply can arrive properly and still say no in its status field. Both actions must treat that
// as a failure, with or without a message from the server.
void TestBackupHub::statusFalseIsNoSuccess()
{
    DemoBench bench;
    const FakeReply refused
        = FakeReply::json(TestReading::object(R"({"status": false, "message": "المساحة ممتلئة"})"));
    // Each refusal is queued for its own path, so the create and the restore can follow each other
    // on one screen.
    bench.server.enqueue("POST", QStringLiteral("backup/create"), refused);
    bench.server.enqueue("POST",
                         QStringLiteral("backup/restore"),
                         FakeReply::json(TestReading::object(R"({"status": false})")));
    Hub hub(bench);
    QVERIFY(hub.settled());
    // Taken after the opening load, as the base for the check at the end that no refusal caused a
    // reload.
    const int loads = bench.server.count("GET", QStringLiteral("backup/overview"));

    // A refused create keeps its passphrase and reloads nothing.
    PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase")
        ->setText(QStringLiteral("sanad-2026"));
    hub.hub->create();
    QVERIFY(hub.settled());
    QCOMPARE(TestReading::messageBarText(hub.hub), QStringLiteral("المساحة ممتلئة"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase")->text(),
             QStringLiteral("sanad-2026"));

    // A refused restore without a message says so in its own words and keeps the entry.
    hub.hub->select(3);
    PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")
        ->setText(QStringLiteral("sanad-2026"));
    PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->setChecked(true);
    hub.hub->restore();
    QVERIFY(hub.settled());
    // With no message in the reply, the screen uses its own text.
    QCOMPARE(TestReading::messageBarText(hub.hub), QStringLiteral("تعذرت الاستعادة"));
    QCOMPARE(PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")->text(),
             QStringLiteral("sanad-2026"));
    QVERIFY(PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->isChecked());
    QCOMPARE(bench.server.count("GET", QStringLiteral("backup/overview")), loads);
}

// The successful restore: the controls lock while it runs, then the passphrase and the tick are
// cleared but the selection stays.
void TestBackupHub::restoresAndClearsTheConfirmation()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    hub.hub->select(2);
    PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")
        ->setText(QStringLiteral(" sanad-2026 "));
    PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->setChecked(true);
    QTest::mouseClick(PosFind::child<PosOutlinedButton>(hub.hub, "backupRestore"), Qt::LeftButton);
    // Checked before the loop runs again, while the request is still open. The tick is locked too,
    // so it can't change under a running restore.
    QVERIFY(!PosFind::child<PosOutlinedButton>(hub.hub, "backupRestore")->isEnabled());
    QVERIFY(!PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")->isEnabled());
    QVERIFY(hub.settled());
    // The blanks around the typed passphrase are trimmed here just as they are for a create.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("backup/restore")).first().body,
             QByteArray(R"({"backup_id":2,"passphrase":"sanad-2026","confirm":true})"));
    QCOMPARE(TestReading::messageBarText(hub.hub), QStringLiteral("تمت الاستعادة بنجاح"));
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")->text().isEmpty());
    QVERIFY(!PosFind::child<QCheckBox>(hub.hub, "backupConfirmRestore")
                 ->isChecked()); // to be ticked again next time
    // The selection outlives the reload, so the same backup can be restored again after a new tick
    // and passphrase.
    QCOMPARE(hub.hub->selectedBackup(), std::optional<qint64>(2));
    // One read of the list at opening and one after the restore.
    QCOMPARE(bench.server.count("GET", QStringLiteral("backup")), 2);
}

void TestBackupHub::passphrasesMaskedAndClearedOnClose()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    for (QLineEdit *field : {PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase"),
                             PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase")}) {
        // The three checks cover different ways for the text to leak: on the screen, through the
        // input method's suggestions, and through the context menu.
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(field->inputMethodHints() & Qt::ImhSensitiveData);
        QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
        field->setText(QStringLiteral("secret-passphrase"));
        // Checks what is really drawn and not just the mode: the typed text must not be readable
        // in it.
        QVERIFY(!field->displayText().contains(QLatin1String("secret")));
        QVERIFY(field->styleSheet().contains(QString::number(int(PosSecretEdit::mask))));
    }
    // Both pointers are fetched before closing starts, because the screen may not be searchable
    // afterwards. They are read again without a turn of the event loop, so the fields still exist.
    QLineEdit *create = PosFind::child<QLineEdit>(hub.hub, "backupCreatePassphrase");
    QLineEdit *restore = PosFind::child<QLineEdit>(hub.hub, "backupRestorePassphrase");
    hub.hub->dismiss();
    // Cleared as the hub starts closing, before it goes.
    QCOMPARE(create->text(), QString());
    QCOMPARE(restore->text(), QString());
}

// The two ways to close give different answers, and the caller can tell them apart. Each block has
// its own Hub, since a closed screen can't be closed a second time.
void TestBackupHub::closeButtonAnswersYesEscapeNone()
{
    DemoBench bench;
    {
        Hub hub(bench);
        // The spy must be connected before the click, because the signal comes during it; the
        // count is checked without waiting.
        QSignalSpy answers(hub.hub, &PosModalOverlay::finished);
        QTest::mouseClick(PosFind::child<PosIconButton>(hub.hub, "posPanelDialogClose"),
                          Qt::LeftButton);
        QCOMPARE(answers.size(), 1);
        // The first emission's first argument, taken out of its QVariant as the result type.
        QCOMPARE(answers.first().first().value<PosModalOverlay::Result>(),
                 PosModalOverlay::Result::yes);
    }
    {
        Hub hub(bench);
        QSignalSpy answers(hub.hub, &PosModalOverlay::finished);
        // The key goes straight to the screen, so the test doesn't depend on which field has the
        // focus.
        QTest::keyClick(hub.hub, Qt::Key_Escape);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().first().value<PosModalOverlay::Result>(),
                 PosModalOverlay::Result::none);
    }
}

// Supplies main() and runs the slots; the moc output follows because the test class is declared in
// this source file.
QTEST_MAIN(TestBackupHub)
#include "tst_backuphub.moc"
