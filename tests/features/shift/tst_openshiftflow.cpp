/*
 * Drives the open-shift dialog through real key presses and clicks against a fake back office,
 * then checks the request sent, the toast or celebration shown and the shift held by the auth
 * provider. Each test starts with signIn, sets the server's answer where it needs one, opens the
 * dialog and mostly uses confirm to type and submit. The callback given to the dialog counts
 * finished flows in m_done, which tells the tests when an outcome is final. The last two tests
 * delete the calling widget in mid-flow to check what still happens without it.
 */
#include "app/posregistry.h"
#include "core/api/poserrortext.h"
#include "core/api/tessalapiconfig.h"
#include "features/shift/openshiftdialog.h"
#include "features/shift/openshiftflow.h"
#include "posfind.h"
#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postoast.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include "demobench.h"
#include "fakebackoffice/fakebackoffice.h"
#include "memorycredentialstore.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Wraps the text in U+2066 (left-to-right isolate) and U+2069 (pop isolate), which keep a number
// in its own direction inside an Arabic sentence. The expected messages are compared exactly, so
// these invisible characters have to be part of them.
QString isolated(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

QJsonObject branch(qint64 id, const QString &name)
{
    return QJsonObject{{u"id"_s, id}, {u"name"_s, name}};
}

// The balance here is fixed whatever the test types. The "0" row still expects a celebration of
// 0.0, so the message has to come from the typed amount and not from this answer.
const QJsonObject acceptedShift{{u"id"_s, 77}, {u"opening_balance"_s, 1250}, {u"total_sales"_s, 0}};

} // namespace

class TestOpenShiftFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(u"tst_openshiftflow"_s); }
    void init();
    void cleanup();

    void balanceTexts_data();
    void balanceTexts();
    void severalBranches();
    void serverRefusal_data();
    void serverRefusal();
    void lostAnswerIsReadBack_data();
    void lostAnswerIsReadBack();
    void cancelSendsNothing();
    void keyboardFocusShowsARing();
    void callerGoneWhileAsked();
    void callerGoneWhilePending();

private:
    void signIn(const QJsonArray &branches, bool multiBranch);
    OpenShiftDialog *openDialog();
    void confirm(OpenShiftDialog *dialog, const QString &text);
    QString toastText() const;

    std::unique_ptr<DemoBench> m_bench;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window. Two tests delete it early, which also takes it off the window's child
    // list, so the window does not delete it a second time.
    QWidget *m_anchor = nullptr;
    // Counts how often the callback passed by openDialog has run; a finished flow leaves it at
    // exactly 1.
    int m_done = 0;
};

// Runs before every test function and every data row, so no request count, toast or open shift
// carries over from one row to the next.
void TestOpenShiftFlow::init()
{
    m_bench = std::make_unique<DemoBench>(DemoBench::Data::none);
    QVERIFY(m_bench->started());
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    m_anchor = new QWidget(m_window.get());
    m_window->show();
    m_done = 0;
}

void TestOpenShiftFlow::cleanup()
{
    // The dialog was handed a raw pointer to the registry that the bench holds, so the widgets go
    // first and the bench after them.
    m_window.reset();
    m_bench.reset();
}

// Signs in with the given branches and no open shift. The branch answer is registered before the
// sign-in, so a branch load started by it already gets this list.
void TestOpenShiftFlow::signIn(const QJsonArray &branches, bool multiBranch)
{
    m_bench->server.on("GET",
                       u"branches"_s,
                       FakeReply::ok(QJsonObject{{u"items"_s, branches},
                                                 {u"multi_branch_enabled"_s, multiBranch}}));
    DemoSignIn who;
    who.employeeId = 3;
    QVERIFY(m_bench->signIn(who));
    QVERIFY(!m_bench->registry->auth()->hasOpenShift());
}

// Opens the dialog and waits until it is visible. The test object is the callback's context, so
// the callback does not depend on the anchor's lifetime.
OpenShiftDialog *TestOpenShiftFlow::openDialog()
{
    showOpenShiftDialog(m_anchor, m_bench->registry.get(), this, [this] { ++m_done; });
    OpenShiftDialog *dialog = nullptr;
    // QTRY_VERIFY leaves with a plain return, which a function returning a pointer cannot contain,
    // so it sits in a lambda returning void. On a timeout the failure is recorded and the pointer
    // handed back may be null.
    [&] {
        // The search is repeated on each try because the dialog may not exist yet at the first
        // one.
        QTRY_VERIFY((dialog = m_window->findChild<OpenShiftDialog *>()) && dialog->isVisible());
    }();
    return dialog;
}

// Replaces the default "0" with the text and presses the open button. Clearing the field is a
// separate key press, so an empty text really leaves it empty instead of leaving the zero in
// place.
void TestOpenShiftFlow::confirm(OpenShiftDialog *dialog, const QString &text)
{
    QLineEdit *field = PosFind::child<QLineEdit>(dialog, "openShiftBalance");
    QCOMPARE(field->text(), u"0"_s);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
}

// An empty string stands for "no toast", which lets the tables use an empty cell for that case.
QString TestOpenShiftFlow::toastText() const
{
    PosToast *toast = PosFeedback::currentToast(m_window.get());
    return toast ? toast->message() : QString();
}

void TestOpenShiftFlow::balanceTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");    // empty: nothing may be sent
    QTest::addColumn<QString>("toast");      // empty: none
    QTest::addColumn<QString>("celebrated"); // empty: no celebration

    const QString invalid = u"أدخل رصيداً صالحاً"_s;
    // "1,250" is parsed to 1250, sent as 1250.0 and celebrated as "1250.0" without the comma. The
    // body is compared byte for byte, so the key order and the ".0" count as well.
    QTest::addRow("thousands commas")
        << u"1,250"_s << QByteArray(R"({"opening_balance":1250.0,"pos_pharmacy_branch_id":4})")
        << QString() << u"رصيد الافتتاح: "_s + isolated(u"1250.0"_s) + u" د.ع — يمكنك البيع الآن"_s;
    QTest::addRow("the default zero")
        << u"0"_s << QByteArray(R"({"opening_balance":0.0,"pos_pharmacy_branch_id":4})")
        << QString() << u"رصيد الافتتاح: "_s + isolated(u"0.0"_s) + u" د.ع — يمكنك البيع الآن"_s;
    // The parser gives -5 for "-5" and -1 for a word or an empty field. All three are negative, so
    // they end in the same message.
    QTest::addRow("negative") << u"-5"_s << QByteArray() << invalid << QString();
    QTest::addRow("a word") << u"abc"_s << QByteArray() << invalid << QString();
    QTest::addRow("empty") << QString() << QByteArray() << invalid << QString();
    // A separate message for values that do parse as numbers but that the request must not carry.
    const QString unsendable = u"لا يمكن إرسال رصيد الافتتاح بهذه القيمة."_s;
    QTest::addRow("NaN") << u"NaN"_s << QByteArray() << unsendable << QString();
    QTest::addRow("Infinity") << u"Infinity"_s << QByteArray() << unsendable << QString();
    // Beyond what a double holds to the fils: never sent, never celebrated as "inf".
    QTest::addRow("1e308") << u"1e308"_s << QByteArray() << unsendable << QString();
    // About 1.2e19, far above 2^53 (about 9.0e15), beyond which a double no longer holds every
    // whole number.
    QTest::addRow("twenty digits")
        << u"12345678901234567890"_s << QByteArray() << unsendable << QString();
}

// One body serves both outcomes: an empty "sent" cell means the flow must end without a request,
// any other cell is the exact body expected.
void TestOpenShiftFlow::balanceTexts()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(QString, toast);
    QFETCH(QString, celebrated);

    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    m_bench->server.on("POST", u"shifts/open"_s, FakeReply::ok(acceptedShift));
    OpenShiftDialog *dialog = openDialog();
    // With the multi-branch setting off the dialog shows no branch, although the request still
    // names branch 4.
    QVERIFY(!dialog->showsBranchLines());
    confirm(dialog, typed);

    if (sent.isEmpty()) {
        // Waiting for the callback first gives the zero count below its meaning: the flow is over,
        // so no request is still on its way.
        QTRY_COMPARE(m_done, 1);
        QCOMPARE(m_bench->server.count("POST", u"shifts/open"_s), 0);
        QCOMPARE(toastText(), toast);
        QVERIFY(!m_bench->registry->auth()->hasOpenShift());
        return;
    }
    QTRY_COMPARE(m_bench->server.count("POST", u"shifts/open"_s), 1);
    QCOMPARE(m_bench->server.requests("POST", u"shifts/open"_s).first().body, sent);
    QTRY_VERIFY(m_bench->registry->auth()->hasOpenShift());
    // The server's shift object is kept whole, not rebuilt from the typed balance.
    QCOMPARE(m_bench->registry->auth()->openShift(), acceptedShift);

    PosCelebrationDialog *celebration = nullptr;
    QTRY_VERIFY((celebration = m_window->findChild<PosCelebrationDialog *>()));
    QCOMPARE(celebration->title(), u"الوردية مفتوحة"_s);
    QCOMPARE(celebration->message(), celebrated);
    // The caller hears back only once the celebration is closed.
    QCOMPARE(m_done, 0);
    QTest::mouseClick(PosFind::child<PosFilledButton>(celebration, "continueButton"),
                      Qt::LeftButton);
    // Closing the celebration is the last step of a successful flow, and the callback runs once.
    QTRY_COMPARE(m_done, 1);
}

void TestOpenShiftFlow::severalBranches()
{
    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s), branch(9, u"فرع المنصور"_s)}, true);
    bool loaded = false;
    // Branch 9 is selected only after the load callback, when the list contains it. The test then
    // waits for it to become current, because the dialog opened next shows its name and sends its
    // id.
    m_bench->registry->branches()->ensureLoaded(this, [&loaded] { loaded = true; });
    QTRY_VERIFY(loaded);
    m_bench->registry->branches()->selectBranch(9);
    QTRY_COMPARE(m_bench->registry->branches()->currentBranchId(), std::optional<qint64>(9));
    m_bench->server.on("POST", u"shifts/open"_s, FakeReply::ok(acceptedShift));

    OpenShiftDialog *dialog = openDialog();
    QVERIFY(dialog->showsBranchLines());
    auto *branchLine = dialog->findChild<QLabel *>(u"openShiftBranch"_s);
    QVERIFY(branchLine);
    QCOMPARE(branchLine->text(), u"الفرع: فرع المنصور"_s);
    confirm(dialog, u"1500.5"_s);

    QTRY_COMPARE(m_bench->server.count("POST", u"shifts/open"_s), 1);
    QCOMPARE(m_bench->server.requests("POST", u"shifts/open"_s).first().body,
             QByteArray(R"({"opening_balance":1500.5,"pos_pharmacy_branch_id":9})"));
    PosCelebrationDialog *celebration = nullptr;
    QTRY_VERIFY((celebration = m_window->findChild<PosCelebrationDialog *>()));
    // With several branches the message starts with the branch name and leaves out the closing
    // words used in the single-branch case.
    QCOMPARE(celebration->message(),
             u"فرع المنصور — رصيد الافتتاح: "_s + isolated(u"1500.5"_s) + u" د.ع"_s);
}

void TestOpenShiftFlow::serverRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    // The field error under "opening_balance" is shown in place of the general message "x".
    QTest::addRow("validation error")
        << 422 << QByteArray(R"({"message":"x","errors":{"opening_balance":["الرصيد غير مقبول"]}})")
        << u"الرصيد غير مقبول"_s;
    // The server's own "boom" is not shown; a server error gets a fixed text.
    QTest::addRow("server error") << 500 << QByteArray(R"({"message":"boom"})")
                                  << u"خطأ في الخادم. حاول لاحقاً."_s;
    // Success is claimed, but the data is an empty list and so no shift, which has its own
    // message.
    QTest::addRow("accepted without a shift")
        << 200 << QByteArray(R"({"status":true,"data":[]})") << u"لم يُرجع الخادم بيانات الوردية."_s;
    // A false status outweighs the shift-like data beside it: no shift is taken over, and no toast
    // appears either.
    QTest::addRow("status not true")
        << 200 << QByteArray(R"({"status":false,"data":{"id":1}})") << QString();
}

// Whatever the refusal, the flow ends with one callback, one request, no open shift and no
// celebration.
void TestOpenShiftFlow::serverRefusal()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);

    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    m_bench->server.on("POST", u"shifts/open"_s, FakeReply::raw(status, "application/json", body));
    confirm(openDialog(), u"100"_s);

    QTRY_COMPARE(m_done, 1);
    // A refused opening is not sent again on its own.
    QCOMPARE(m_bench->server.count("POST", u"shifts/open"_s), 1);
    QCOMPARE(toastText(), toast);
    QVERIFY(!m_bench->registry->auth()->hasOpenShift());
    QVERIFY(!m_window->findChild<PosCelebrationDialog *>());
}

// Both rows look the same to the client, a connection lost after sending. They differ only in
// whether the server had opened the shift by then.
void TestOpenShiftFlow::lostAnswerIsReadBack_data()
{
    QTest::addColumn<bool>("opened");
    QTest::addRow("opened, answer lost") << true;
    QTest::addRow("not opened, connection lost") << false;
}

void TestOpenShiftFlow::lostAnswerIsReadBack()
{
    QFETCH(bool, opened);
    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    // The server keeps the shift it opened, and says so when asked for the current one.
    auto open = std::make_shared<std::optional<QJsonObject>>();
    const QJsonObject shift{{u"id"_s, 77}, {u"opening_balance"_s, 100.0}};
    // The two handlers share one state through the shared pointer: the POST stores the shift and
    // the GET reads it. They capture by value because the bench keeps them beyond this function's
    // locals.
    m_bench->server.on("POST", u"shifts/open"_s, [open, shift](const RecordedRequest &) {
        *open = shift;
        return FakeReply::ok(shift);
    });
    m_bench->server.on("GET", u"shifts/current"_s, [open](const RecordedRequest &) {
        // Without a stored shift the answer carries a null value, which says that no shift is
        // open.
        return FakeReply::ok(open->has_value() ? QJsonValue(**open) : QJsonValue());
    });
    // In the first case the handler above still has to run before the connection drops, so that
    // the read-back finds shift 77. In the second the queued drop takes the handler's place and
    // the stored state stays empty.
    if (opened)
        m_bench->server.actThenDrop("POST", u"shifts/open"_s);
    else
        m_bench->server.enqueue("POST", u"shifts/open"_s, FakeReply::dropped());
    confirm(openDialog(), u"100"_s);

    if (opened) {
        // The shift the server has open says the opening went through: it is celebrated, and
        // the cashier is not sent to open another.
        QTRY_VERIFY(m_window->findChild<PosCelebrationDialog *>());
        QVERIFY(m_bench->registry->auth()->hasOpenShift());
    } else {
        // Here the read-back finds no shift, so the cashier is told about the lost connection and
        // the flow ends without a celebration.
        QTRY_COMPARE(m_done, 1);
        QCOMPARE(toastText(), PosErrorText::resetAfterSendText());
        QVERIFY(!m_bench->registry->auth()->hasOpenShift());
    }
    // The doubt is settled by asking for the current shift, never by a second POST, which could
    // open the shift twice.
    QCOMPARE(m_bench->server.count("POST", u"shifts/open"_s), 1);
    // The request carries a key by which a server can recognise a repeat of the same opening.
    QVERIFY(!m_bench->server.requests("POST", u"shifts/open"_s)
                 .first()
                 .header("Idempotency-Key")
                 .isEmpty());
}

// Cancelling also counts as an end of the flow: the callback runs once, with no request and no
// toast.
void TestOpenShiftFlow::cancelSendsNothing()
{
    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    OpenShiftDialog *dialog = openDialog();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_bench->server.count("POST", u"shifts/open"_s), 0);
    QCOMPARE(toastText(), QString());

    // The next opening starts from "0" again.
    dialog = openDialog();
    // An earlier, cancelled dialog leaves nothing behind in the field; confirm relies on this
    // starting text as well.
    QCOMPARE(PosFind::child<QLineEdit>(dialog, "openShiftBalance")->text(), u"0"_s);
}

// Tabbing through the dialog, the control the keys reach is ringed: the filled button with a
// ring of its label's colour inside its edge, the text button with a ring of its text's.
void TestOpenShiftFlow::keyboardFocusShowsARing()
{
    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    OpenShiftDialog *dialog = openDialog();
    // Renders the button and returns the grey level, 0 for black to 255 for white, of one pixel at
    // the given distance from the left edge and at half height.
    const auto edgeGray = [](QWidget *button, int x) {
        return qGray(button->grab().toImage().pixel(x, button->height() / 2));
    };
    QWidget *confirm = dialog->confirmButton();
    QWidget *cancel = dialog->cancelButton();
    // Levels without a ring, taken before the test moves the focus. The sample points differ
    // because the filled button's ring lies further inside its edge.
    const int confirmEdge = edgeGray(confirm, 3);
    const int cancelEdge = edgeGray(cancel, 1);
    confirm->setFocus(Qt::TabFocusReason);
    // The ring on the filled button is lighter than its fill, so the level must rise by more than
    // 40. The margin keeps small rendering differences from passing as a ring.
    QVERIFY2(edgeGray(confirm, 3) > confirmEdge + 40,
             qPrintable(u"%1 against %2"_s.arg(edgeGray(confirm, 3)).arg(confirmEdge)));
    cancel->setFocus(Qt::TabFocusReason);
    // Moving the focus on must take the first ring away completely, back to the exact level
    // measured before.
    QCOMPARE(edgeGray(confirm, 3), confirmEdge);
    // On the text button the ring is darker than the background, so the level has to fall.
    QVERIFY2(edgeGray(cancel, 1) < cancelEdge - 60,
             qPrintable(u"%1 against %2"_s.arg(edgeGray(cancel, 1)).arg(cancelEdge)));
    // A click shows no ring.
    confirm->setFocus(Qt::MouseFocusReason);
    // The text button still had the focus from the Tab step, and setting it again would change
    // nothing. Passing it through the other button first makes this a new focus change with the
    // mouse as its reason.
    cancel->setFocus(Qt::MouseFocusReason);
    QCOMPARE(edgeGray(cancel, 1), cancelEdge);
}

void TestOpenShiftFlow::callerGoneWhileAsked()
{
    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    // A QPointer turns null when its object is destroyed, so the check below can watch the dialog
    // go without touching freed memory.
    QPointer<OpenShiftDialog> dialog = openDialog();
    delete m_anchor;
    QTRY_VERIFY(!dialog);
    // Gives a request that might still be queued time to reach the server before the count is
    // taken.
    QTest::qWait(50);
    QCOMPARE(m_bench->server.count("POST", u"shifts/open"_s), 0);
}

void TestOpenShiftFlow::callerGoneWhilePending()
{
    signIn(QJsonArray{branch(4, u"الفرع الرئيسي"_s)}, false);
    // The delay leaves time to delete the anchor after the request has arrived and before its
    // answer does.
    m_bench->server.on("POST", u"shifts/open"_s, FakeReply::ok(acceptedShift).delayed(150));
    // Follow the outcome from an object that outlives the page.
    QObject follower;
    int followed = 0;
    // openDialog is not used here because it ties the callback to the test object and m_done; this
    // flow reports to the local follower.
    showOpenShiftDialog(m_anchor, m_bench->registry.get(), &follower, [&followed] { ++followed; });
    OpenShiftDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = m_window->findChild<OpenShiftDialog *>()) && dialog->isVisible());
    confirm(dialog, u"1,250"_s);
    // The anchor may be deleted only once the server has the request; earlier than that, this
    // would test the unsent case again.
    QTRY_COMPARE(m_bench->server.count("POST", u"shifts/open"_s), 1);
    delete m_anchor;

    // The shift is still recorded and the callback still runs, but with the calling page gone
    // there is no toast and no celebration.
    QTRY_COMPARE(followed, 1);
    QCOMPARE(m_bench->registry->auth()->openShift(), acceptedShift);
    QCOMPARE(toastText(), QString());
    QVERIFY(!m_window->findChild<PosCelebrationDialog *>());
}

QTEST_MAIN(TestOpenShiftFlow)
#include "tst_openshiftflow.moc"
