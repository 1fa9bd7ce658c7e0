/*
 * Drives the AI assistant screen against an in-process bench whose server answers requests and
 * records them. Each widget test builds a bench, then a Hub that shows a window and opens the
 * screen, then waits for the opening read to settle before it acts. Replies that differ from the
 * bench's usual ones are therefore registered before the Hub exists. The tests act through fields,
 * clicks or the screen's own methods, then compare the recorded bodies byte for byte with the
 * visible state. Flags such as isSending() are checked straight after the action, before the event
 * loop runs again.
 */
#include "demobench.h"
#include "features/addons/aihubscreen.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One opened screen in its own top-level window. The window is the first argument to the screen
// and outlives each check, and the QPointer turns null by itself if the screen is deleted first,
// so a stale pointer is never followed.
struct Hub
{
    Hub(DemoBench &bench, bool startOnSettings = false)
    {
        // The window is shown before the screen is built, because later checks on visibility,
        // focus and key presses need a shown window.
        window.resize(1000, 760);
        window.show();
        hub = new AiHubScreen(
            &window, bench.registry->api(), bench.registry->branches(), startOnSettings);
        hub->open();
    }
    // Spins the event loop until no load, send or image read is running, for at most five seconds,
    // and returns false on a timeout so that QVERIFY fails. It returns at once when all three
    // flags are down, so an action must raise its flag before it returns or the wait would end too
    // early.
    bool settled()
    {
        return QTest::qWaitFor(
            [this] { return !hub->isLoading() && !hub->isSending() && !hub->isReadingImage(); },
            5000);
    }
    QWidget window;
    QPointer<AiHubScreen> hub;
};

// Puts a small file in the temporary directory and returns its full path, or an empty string when
// it can't be opened. The local QFile closes on return, which flushes the bytes before the screen
// reads them.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

} // namespace

class TestAiHub : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the environment is ready before any bench is built.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_aihub")); }

    void imageTypeByExtension_data();
    void imageTypeByExtension();
    void chatBodyInKeyOrder_data();
    void chatBodyInKeyOrder();
    void opensOnTheTabAsked();
    void overviewDefaults();
    void asksInTheBranchScopeAndKeepsTheConversation();
    void photoPickerIsTheApplicationsFileDialog();
    void imageAloneSendsAnEmptyMessage();
    void photoAboveTheLimitIsRefused();
    void photoIsReadOffTheEventLoop();
    void failedQuestionAddsAnErrorBubble_data();
    void failedQuestionAddsAnErrorBubble();
    void refusedReadArmsNoSave_data();
    void refusedReadArmsNoSave();
    void clearForgetsTheConversation();
    void savesSettings();
};

void TestAiHub::imageTypeByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mime");

    // Mixed case in the name must not matter: "Box.PnG" still gives image/png.
    QTest::addRow("png any case") << QStringLiteral("Box.PnG") << QStringLiteral("image/png");
    QTest::addRow("webp") << QStringLiteral("a.webp") << QStringLiteral("image/webp");
    // A gif or a bmp is no longer called a jpeg.
    QTest::addRow("gif") << QStringLiteral("a.GIF") << QStringLiteral("image/gif");
    QTest::addRow("bmp") << QStringLiteral("scan.bmp") << QStringLiteral("image/bmp");
    QTest::addRow("jpg") << QStringLiteral("a.jpg") << QStringLiteral("image/jpeg");
    QTest::addRow("jpeg") << QStringLiteral("a.JPEG") << QStringLiteral("image/jpeg");
    // Only the last suffix counts: "a.png.jpg" is a jpeg, although a search for ".png" anywhere in
    // the name would find one.
    QTest::addRow("png in the middle")
        << QStringLiteral("a.png.jpg") << QStringLiteral("image/jpeg");
}

void TestAiHub::imageTypeByExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, mime);
    QCOMPARE(AiHubScreen::mimeFromName(name), mime);
}

// Each row gives the inputs and the exact bytes expected. The scope is JSON text, parsed in the
// test, whose keys are appended after the question's own.
void TestAiHub::chatBodyInKeyOrder_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("conversation"); // 0: none
    QTest::addColumn<bool>("image");
    QTest::addColumn<QByteArray>("scope");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("first question, no scope")
        << QStringLiteral("كم؟") << qint64(0) << false << QByteArray("{}")
        << QStringLiteral(R"({"message":"كم؟"})").toUtf8();
    // All the optional parts at once fix the full order: message, conversation, image data, image
    // type, then scope. The scope's number 3 stays a number.
    QTest::addRow("everything, one branch")
        << QStringLiteral("هذا؟") << qint64(71) << true
        << QByteArray(R"({"pos_pharmacy_branch_id": 3})")
        << QStringLiteral(
               R"({"message":"هذا؟","conversation_id":71,"image_base64":"QUJD","image_mime":"image/gif","pos_pharmacy_branch_id":3})")
               .toUtf8();
    // The message key is sent even when the text is empty, while the missing conversation leaves
    // no key at all. The scope's 1 for all_branches must come out as the JSON value true.
    QTest::addRow("image alone, all branches")
        << QString() << qint64(0) << true << QByteArray(R"({"all_branches": 1})")
        << QByteArray(
               R"({"message":"","image_base64":"QUJD","image_mime":"image/gif","all_branches":true})");
}

// Compares serialized bytes and not parsed objects, because the order of keys is part of what is
// checked. Here "message" comes before "conversation_id", which a QJsonObject, sorting its keys,
// would turn round.
void TestAiHub::chatBodyInKeyOrder()
{
    QFETCH(QString, message);
    QFETCH(qint64, conversation);
    QFETCH(bool, image);
    QFETCH(QByteArray, scope);
    QFETCH(QByteArray, body);
    // The row's bool picks between one fixed attachment and none. The file name "a.gif" is part of
    // the attachment but must not show up in the body.
    const std::optional<AiHubScreen::Attachment> attachment
        = image ? std::optional(AiHubScreen::Attachment{
              QStringLiteral("QUJD"), QStringLiteral("image/gif"), QStringLiteral("a.gif")})
                : std::nullopt;
    QCOMPARE(AiHubScreen::chatBody(message,
                                   conversation ? std::optional(conversation) : std::nullopt,
                                   attachment,
                                   TestReading::object(scope.constData()))
                 .toJson(),
             body);
}

// The flag given to the constructor decides the first tab: false opens on 0, the chat, and true on
// 1, the settings.
void TestAiHub::opensOnTheTabAsked()
{
    DemoBench bench;
    Hub chat(bench, false);
    QCOMPARE(chat.hub->currentTab(), 0);
    Hub settings(bench, true);
    QCOMPARE(settings.hub->currentTab(), 1);
}

// Feeds an overview made of nulls and gaps, and checks that the screen falls back to its own
// defaults instead of showing blanks.
void TestAiHub::overviewDefaults()
{
    DemoBench bench(DemoBench::Data::none);
    // Registered before the Hub is built, since its constructor opens the screen and that starts
    // the read.
    bench.server.on(
        "GET",
        QStringLiteral("ai/overview"),
        FakeReply::ok(TestReading::object(R"({"settings": {"is_enabled": null}, "provider": null,
                                            "connection_status": "not_configured"})")));
    Hub hub(bench);
    QVERIFY(hub.settled());
    QVERIFY(
        PosFind::child<PosSwitch>(hub.hub, "aiEnabled")->isChecked()); // only false turns it off
    // The network search counts as off when the key is absent, unlike aiEnabled, where null counts
    // as on. The phone switch and the area field depend on it and stay disabled.
    QVERIFY(!PosFind::child<PosSwitch>(hub.hub, "aiNetwork")->isChecked());
    QVERIFY(!PosFind::child<PosSwitch>(hub.hub, "aiNetworkPhone")->isEnabled());
    QVERIFY(!PosFind::child<QLineEdit>(hub.hub, "aiNetworkArea")->isEnabled());
    // With a null provider the subtitle and the rows below still name a provider and a model, so
    // both come from the screen's defaults.
    QCOMPARE(hub.hub->subtitle(), QStringLiteral("Google Gemini · gemini-3.5-flash"));
    // Each row is its label and value joined by a bar, which lets one list comparison cover texts
    // and order.
    QCOMPARE(hub.hub->providerRows(),
             (QStringList{QStringLiteral("AI Provider|Google Gemini"),
                          QStringLiteral("Model|Gemini 3.5 Flash"),
                          QStringLiteral("Connection|Error / Not Configured"),
                          QStringLiteral("API Configuration|Not Configured")}));
    // Visibility is asked relative to the screen, so the answer depends only on the label and the
    // widgets between it and the screen.
    QVERIFY(PosFind::child<QLabel>(hub.hub, "aiWarning")->isVisibleTo(hub.hub));
    // The warning disables nothing.
    QVERIFY(PosFind::child<PosFilledButton>(hub.hub, "aiSend")->isEnabled());
}

// Follows two questions through one conversation: the first has no id, the answer brings 71, and
// the second must carry it. Sign-in and branches come before the Hub so that a branch scope is in
// force when the questions are sent.
void TestAiHub::asksInTheBranchScopeAndKeepsTheConversation()
{
    DemoBench bench;
    QVERIFY(bench.signIn());
    QVERIFY(bench.waitForBranches());
    // The expected branch id is read from the same provider the screen uses, so the test doesn't
    // depend on which branch the bench selects.
    const QJsonObject scope = bench.branches()->readQueryParams();
    QVERIFY(scope.contains(QLatin1String("pos_pharmacy_branch_id")));
    const qint64 branch = scope.value(QLatin1String("pos_pharmacy_branch_id")).toInteger();
    Hub hub(bench);
    QVERIFY(hub.settled());

    // An empty field without a photo sends nothing.
    PosFind::child<QLineEdit>(hub.hub, "aiQuestion")->setText(QStringLiteral("   "));
    // Three blanks count as empty: send() returns without adding a bubble, so the message list
    // stays empty.
    hub.hub->send();
    QVERIFY(hub.hub->messages().isEmpty());

    PosFind::child<QLineEdit>(hub.hub, "aiQuestion")
        ->setText(QStringLiteral(" شكد عندي باراسيتامول؟ "));
    // Sends through the field's Return key and not send(), which also checks that the key is wired
    // up. The request is under way as soon as the key press returns.
    QTest::keyClick(PosFind::child<QLineEdit>(hub.hub, "aiQuestion"), Qt::Key_Return);
    QVERIFY(hub.hub->isSending());
    QVERIFY(!PosFind::child<PosFilledButton>(hub.hub, "aiSend")->isEnabled());
    // The field waits read-only and keeps the focus: a Return meanwhile sends nothing more and
    // closes nothing.
    QLineEdit *question = PosFind::child<QLineEdit>(hub.hub, "aiQuestion");
    QVERIFY(question->isReadOnly());
    // Asks the window for its focus widget, which doesn't need the window to be the active one on
    // the desktop.
    QCOMPARE(hub.window.focusWidget(), question);
    // If this second Return got through, the count of chat requests further down would be 3 and
    // not 2. If it reached the surrounding panel, it could close the screen.
    QTest::keyClick(question, Qt::Key_Return);
    QVERIFY(hub.hub->isOpen());
    QVERIFY(hub.settled());
    // The user's question and the assistant's answer, in that order.
    QCOMPARE(hub.hub->messages().size(), 2);
    QCOMPARE(hub.hub->conversationId(), std::optional<qint64>(71));
    // Answered: the next question is typed into the same field, and its Return sends it.
    QVERIFY(!question->isReadOnly());
    QCOMPARE(hub.window.focusWidget(), question);
    question->setText(QStringLiteral("والمبيعات؟"));
    QTest::keyClick(question, Qt::Key_Return);
    QVERIFY(hub.settled());
    QVERIFY(hub.hub->isOpen());
    const QList<RecordedRequest> sent = bench.server.requests("POST", QStringLiteral("ai/chat"));
    QCOMPARE(sent.size(), 2);
    // The blanks around the typed question are gone, and there is no conversation_id key because
    // no answer had come yet. The id is filled in at %1 as a bare number.
    QCOMPARE(sent.at(0).body,
             QStringLiteral(R"({"message":"شكد عندي باراسيتامول؟","pos_pharmacy_branch_id":%1})")
                 .arg(branch)
                 .toUtf8());
    // The same scope again, now with the 71 taken from the first answer.
    QCOMPARE(sent.at(1).body,
             QStringLiteral(
                 R"({"message":"والمبيعات؟","conversation_id":71,"pos_pharmacy_branch_id":%1})")
                 .arg(branch)
                 .toUtf8());
    QCOMPARE(hub.hub->messages().at(0).value(QLatin1String("role")).toString(),
             QStringLiteral("user"));
    // The label of the source comes with the answer and is kept in the message as it arrived.
    QCOMPARE(hub.hub->messages().at(1).value(QLatin1String("source_label_ar")).toString(),
             QStringLiteral("المخزون"));
}

// The photo is picked in the application's file dialog: Arabic labels without mnemonics,
// each button as wide as its label needs.
void TestAiHub::photoPickerIsTheApplicationsFileDialog()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    hub.hub->pickImage();
    QFileDialog *dialog = nullptr;
    // The dialog may appear on a later turn of the event loop, so the search itself is repeated
    // until it finds a visible one. The assignment inside the condition keeps the pointer for the
    // checks below.
    QTRY_VERIFY((dialog = hub.window.findChild<QFileDialog *>()) && dialog->isVisible());
    // A native dialog has no Qt buttons to find, so the search for labels below relies on this
    // option.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    QStringList labels;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        // A file dialog also holds buttons that are hidden or carry only an icon, and these have
        // no label to check.
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        labels.append(button->text());
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    // findChildren gives no reading order, so both sides are compared sorted. An ampersand left in
    // a label would make the comparison fail too.
    labels.sort();
    QCOMPARE(labels, (QStringList{QStringLiteral("إلغاء"), QStringLiteral("فتح")}));
    // Closes the dialog without a choice before its parent window goes.
    dialog->reject();
}

// Follows a photo without text from the file to the request and to the bubble: the server gets an
// empty message, while the user sees a placeholder and the file name.
void TestAiHub::imageAloneSendsAnEmptyMessage()
{
    QTemporaryDir dir;
    // The length is given because the data holds zero bytes: 6 for the signature, 7 more and the
    // semicolon make 14. Without it the array would end at the first zero, after 7 bytes.
    const QByteArray bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    const QString path = writeFile(dir, QStringLiteral("Box.gif"), bytes);
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    hub.hub->attachFile(path);
    // Attaching only starts the read, so the attachment can be checked only after this wait.
    QVERIFY(hub.settled());
    QVERIFY(hub.hub->attachment());
    QCOMPARE(PosFind::child<QLabel>(hub.hub, "aiAttachment")->text(),
             QStringLiteral("مرفق: Box.gif"));
    hub.hub->send();
    QVERIFY(!hub.hub->attachment()); // dropped as the question goes
    QVERIFY(hub.settled());
    const QJsonObject body
        = bench.server.requests("POST", QStringLiteral("ai/chat")).first().jsonBody();
    // Exactly the message and the two image keys checked below: no conversation yet, and no scope
    // key since this bench is not signed in.
    QCOMPARE(body.keys().size(), 3);
    QCOMPARE(body.value(QLatin1String("message")).toString(), QString());
    QCOMPARE(body.value(QLatin1String("image_mime")).toString(), QStringLiteral("image/gif"));
    // Decodes strictly, so a stray character in the text fails the comparison instead of being
    // skipped.
    QCOMPARE(QByteArray::fromBase64(body.value(QLatin1String("image_base64")).toString().toLatin1(),
                                    QByteArray::AbortOnBase64DecodingErrors),
             bytes);
    const QJsonObject question = hub.hub->messages().first();
    // The placeholder exists only in the local bubble; the message sent above was empty.
    QCOMPARE(question.value(QLatin1String("content")).toString(), QStringLiteral("[صورة منتج]"));
    QCOMPARE(question.value(QLatin1String("local_image")).toString(), QStringLiteral("Box.gif"));
}

// Tests both sides of the limit: one byte more is refused with a message, and exactly the limit is
// accepted. The same screen is used for both, so a refusal must not block the next pick.
void TestAiHub::photoAboveTheLimitIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    {
        // The inner block closes the file before the screen opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(AiHubScreen::maxImageBytes + 1)); // sparse: nothing is written
    }
    const QString exact = dir.filePath(QStringLiteral("exact.png"));
    {
        QFile file(exact);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(AiHubScreen::maxImageBytes));
    }
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    hub.hub->attachFile(path);
    QVERIFY(hub.settled());
    QVERIFY(!hub.hub->attachment());
    QVERIFY(TestReading::messageBarText(hub.hub).contains(QStringLiteral("10 ميغابايت")));
    // The limit itself is allowed.
    hub.hub->attachFile(exact);
    QVERIFY(hub.settled());
    QVERIFY(hub.hub->attachment());
    // Base64 turns each started group of three bytes into four characters. Adding 2 before the
    // division rounds up: 10 bytes give 12 / 3 * 4 = 16. This shows that the whole file was read
    // and not cut short.
    QCOMPARE(hub.hub->attachment()->base64.size(), (AiHubScreen::maxImageBytes + 2) / 3 * 4);
}

void TestAiHub::photoIsReadOffTheEventLoop()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.png"), QByteArray(4096, 'x'));
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    hub.hub->attachFile(path);
    // attachFile returns before the file is read: the read finishes on a later turn of the
    // loop, and the send button waits for it.
    QVERIFY(!hub.hub->attachment());
    QVERIFY(hub.hub->isReadingImage());
    QVERIFY(!PosFind::child<PosFilledButton>(hub.hub, "aiSend")->isEnabled());
    QVERIFY(hub.settled());
    QVERIFY(hub.hub->attachment());
    QCOMPARE(hub.hub->attachment()->mime, QStringLiteral("image/png"));
    // A later pick wins over an earlier one.
    const QString second = writeFile(dir, QStringLiteral("b.webp"), QByteArray(16, 'y'));
    // Two picks without a turn of the loop between them, so the second is made while the first is
    // still being read. The result of the first must be dropped, whichever read ends first.
    hub.hub->attachFile(path);
    hub.hub->attachFile(second);
    QVERIFY(hub.settled());
    QCOMPARE(hub.hub->attachment()->fileName, QStringLiteral("b.webp"));
}

// Two ways a question can fail: by HTTP status, and by a body that says so under status 200. Both
// must show the server's own text.
void TestAiHub::failedQuestionAddsAnErrorBubble_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("text");
    QTest::addRow("error status") << FakeReply::error(422, QStringLiteral("السؤال طويل"))
                                  << QStringLiteral("السؤال طويل");
    // {"status": false} is a failure told as one, never an empty answer bubble.
    QTest::addRow("refused") << FakeReply::raw(
        200, "application/json", R"({"status":false,"message":"نفد رصيد الأسئلة"})")
                             << QStringLiteral("نفد رصيد الأسئلة");
}

void TestAiHub::failedQuestionAddsAnErrorBubble()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, text);
    DemoBench bench;
    // Queued for the chat path only, so the opening read of the screen still gets its usual
    // answer.
    bench.server.enqueue("POST", QStringLiteral("ai/chat"), reply);
    Hub hub(bench);
    QVERIFY(hub.settled());
    PosFind::child<QLineEdit>(hub.hub, "aiQuestion")->setText(QStringLiteral("سؤال"));
    hub.hub->send();
    QVERIFY(hub.settled());
    // The failure takes the place of the answer, so the list still holds a question and a reply.
    QCOMPARE(hub.hub->messages().size(), 2);
    const QJsonObject failure = hub.hub->messages().last();
    QCOMPARE(failure.value(QLatin1String("role")).toString(), QStringLiteral("assistant"));
    QCOMPARE(failure.value(QLatin1String("source_label_ar")).toString(), QStringLiteral("خطأ"));
    QCOMPARE(failure.value(QLatin1String("content")).toString(), text);
    // The field is emptied in spite of the failure, as it is after a success.
    QVERIFY(PosFind::child<QLineEdit>(hub.hub, "aiQuestion")->text().isEmpty());
}

// The argument is a well-formed overview body, from which the shared helper makes its rows.
void TestAiHub::refusedReadArmsNoSave_data()
{
    RefusedReads::addRows(R"({"settings":{}})");
}

// After a failed read the screen doesn't know the stored settings, and a save would overwrite them
// with defaults. The save must therefore do nothing until a read succeeds.
void TestAiHub::refusedReadArmsNoSave()
{
    QFETCH(QByteArray, answer);
    DemoBench bench;
    RefusedReads::serve(bench.server, "GET", QStringLiteral("ai/overview"), answer);
    Hub hub(bench, true);
    QVERIFY(hub.settled());
    QVERIFY(!hub.hub->errorText().isEmpty());
    // Called directly, so the guard has to be in the method and not just in a disabled button.
    hub.hub->saveSettings();
    // Gives a wrongly sent request time to reach the server; without the wait a count of zero
    // would prove nothing.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("ai/settings")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("ai/settings")), 0);
}

// Clearing needs something to clear: the button is off at first, on after one exchange, and off
// again once the server has confirmed and the list is empty.
void TestAiHub::clearForgetsTheConversation()
{
    DemoBench bench;
    Hub hub(bench);
    QVERIFY(hub.settled());
    QVERIFY(!PosFind::child<PosTextButton>(hub.hub, "aiClear")->isEnabled());
    PosFind::child<QLineEdit>(hub.hub, "aiQuestion")->setText(QStringLiteral("سؤال"));
    hub.hub->send();
    QVERIFY(hub.settled());
    QVERIFY(PosFind::child<PosTextButton>(hub.hub, "aiClear")->isEnabled());
    hub.hub->clear();
    // Waits for the visible effect itself, the empty list, which comes only after the request has
    // been answered.
    QVERIFY(QTest::qWaitFor([&] { return hub.hub->messages().isEmpty(); }, 3000));
    QCOMPARE(bench.server.requests("POST", QStringLiteral("ai/clear")).first().body,
             QByteArray(R"({"conversation_id":71})"));
    // With the id forgotten, the next question would start a new conversation, as chatBody()
    // leaves the key out.
    QCOMPARE(hub.hub->conversationId(), std::nullopt);
    QVERIFY(!PosFind::child<PosTextButton>(hub.hub, "aiClear")->isEnabled());
}

void TestAiHub::savesSettings()
{
    // An area of blanks becomes null and not an empty string. The phone flag is sent as it stands,
    // even with the network search off.
    QCOMPARE(
        AiHubScreen::settingsBody(true, false, true, QStringLiteral("  ")).toJson(),
        QByteArray(
            R"({"is_enabled":true,"allow_network_inventory_search":false,"show_network_phone":true,"network_display_area":null})"));
    DemoBench bench;
    Hub hub(bench, true);
    QVERIFY(hub.settled());
    // Turning the network switch on must enable the phone switch at once, with no save in between.
    PosFind::child<PosSwitch>(hub.hub, "aiNetwork")->setChecked(true);
    QVERIFY(PosFind::child<PosSwitch>(hub.hub, "aiNetworkPhone")->isEnabled());
    PosFind::child<QLineEdit>(hub.hub, "aiNetworkArea")->setText(QStringLiteral(" الكرادة "));
    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.hub, "aiSave"), Qt::LeftButton);
    QVERIFY(hub.hub->isSaving());
    QCOMPARE(PosFind::child<PosFilledButton>(hub.hub, "aiSave")->text(),
             QStringLiteral("جاري الحفظ..."));
    QVERIFY(QTest::qWaitFor([&] { return !hub.hub->isSaving(); }, 3000));
    // Only the two edited values differ from what was loaded. The area is sent without its
    // surrounding blanks, and the phone switch, enabled but not touched, stays false.
    QCOMPARE(
        bench.server.requests("PUT", QStringLiteral("ai/settings")).first().body,
        QStringLiteral(
            R"({"is_enabled":true,"allow_network_inventory_search":true,"show_network_phone":false,"network_display_area":"الكرادة"})")
            .toUtf8());
    QCOMPARE(TestReading::messageBarText(hub.hub), QStringLiteral("تم الحفظ"));
    // Whatever the screen does after saving, it must not put the switch back to its old state.
    QVERIFY(PosFind::child<PosSwitch>(hub.hub, "aiNetwork")->isChecked());
}

// Supplies main() with an application object and runs the slots. The moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAiHub)
#include "tst_aihub.moc"
