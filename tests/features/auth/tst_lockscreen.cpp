/*
 * Works a lock screen with synthetic key and mouse events, then checks what it paints, what it
 * says and which sign-in requests reach the demo server. A bench and a window are built anew
 * before each test and torn down after it, so request counts start from zero. Tests usually go in
 * through openDialog(), type a PIN into the dialog's field and confirm or close it. From there the
 * result is followed in three places: the auth provider's state, the toast in the window and the
 * requests the server recorded. The last test builds further windows of its own and compares them
 * pixel by pixel across a change of mode.
 */
#include "app/posregistry.h"
#include "authtestkit.h"
#include "core/api/tessalapiconfig.h"
#include "core/theme/postheme.h"
#include "demobench.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/lockscreen.h"
#include "features/auth/pindialog.h"
#include "features/auth/rolebutton.h"
#include "posfind.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "state/authprovider.h"
#include "testenvironment.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

using namespace AuthTestKit;

namespace {

// Types `text` key by key, as a keyboard would; QTest::keyClicks only knows Latin-1.
void type(QWidget *widget, const QString &text)
{
    // The key code is Key_unknown, so the event's text alone carries the character. sendEvent()
    // delivers at once, so the field has taken in the whole string when this returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// The lock screen inside a window of its own, against the demo back-office.
class TestLockScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, then init() and cleanup() around each test and each data
    // row. The tests run in the order they are declared here, and a slot ending in _data fills the
    // table for the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void pinFieldKeepsAsciiDigitsOnly_data();
    void pinFieldKeepsAsciiDigitsOnly();
    void fourDigitRule();
    void returnOnARoleButtonOpensThePinDialog();
    void longestPinShowsEveryDot();
    void refusalKeepsTheFieldsFocusAndReadsRightToLeft();
    void closingWithoutPinSendsNothing_data();
    void closingWithoutPinSendsNothing();
    void wrongPinLeavesTheScreenUsable();
    void busyWhileSigningIn();
    void successGreetsAndKeepsLeadingZeros_data();
    void successGreetsAndKeepsLeadingZeros();
    // Last: it puts the application's theme in place for the rest of the run.
    void followsALiveSwitchOfTheMode();

private:
    PinDialog *openDialog(RoleButton *button);
    int loginRequests() const
    {
        // The server records the requests it gets, so 0 proves that nothing was sent and 1 that a
        // single sign-in went out.
        return m_bench->server.count("POST", QStringLiteral("auth/login-pin"));
    }

    // Declared before the window, so that even without cleanup() the window would be destroyed
    // first and the bench after it.
    std::unique_ptr<DemoBench> m_bench;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its Qt parent. The pointer is stale between cleanup() and the next
    // init().
    LockScreen *m_lock = nullptr;
};

void TestLockScreen::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_lockscreen"));
}

void TestLockScreen::init()
{
    m_bench = std::make_unique<DemoBench>();
    QVERIFY(m_bench->started());
    // The provider has to finish its start-up before the screen is built on it and a test signs
    // in.
    QTRY_VERIFY(m_bench->registry->auth()->ready());

    m_window = std::make_unique<QWidget>();
    m_window->resize(480, 640);
    m_lock = new LockScreen(m_bench->registry->auth(), m_window.get());
    m_lock->resize(480, 640);
    m_window->show();
    // Focus and grabbed pictures need a window that is really on screen, so no test starts before
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLockScreen::cleanup()
{
    // The window goes first: its lock screen was built on the auth provider, which belongs to the
    // bench's registry.
    m_window.reset();
    m_bench.reset();
}

// Clicks the role button and returns its dialog once the PIN field can take keys. The result is
// null if no dialog opened or if the focus did not arrive within the wait, so callers check it
// with QVERIFY before typing.
PinDialog *TestLockScreen::openDialog(RoleButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    // Read straight after the click, without a wait: the lock screen must have its dialog by the
    // time the click returns.
    PinDialog *dialog = m_lock->pinDialog();
    // The field has the focus when the dialog opens.
    if (dialog && !QTest::qWaitFor([dialog] {
            return PosFind::child<QLineEdit>(dialog, "pinField")->hasFocus();
        }))
        return nullptr;
    return dialog;
}

void TestLockScreen::pinFieldKeepsAsciiDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::addRow("digits") << QStringLiteral("2580") << QStringLiteral("2580");
    // Of "1a2-3+ .4" the letter, the signs, the space and the dot go, which leaves "1234".
    QTest::addRow("letters and signs dropped")
        << QStringLiteral("1a2-3+ .4") << QStringLiteral("1234");
    // An Arabic keyboard's digits are the same PIN.
    QTest::addRow("Arabic-Indic digits") << QStringLiteral("١٢٣٤5") << QStringLiteral("12345");
    // These digits come from another Unicode block than the row above, and the leading zero must
    // survive: "۰۹۸۷" becomes "0987", not "987".
    QTest::addRow("Eastern Arabic-Indic digits")
        << QStringLiteral("۰۹۸۷") << QStringLiteral("0987");
    // The two escapes are the Devanagari digits one and two. Unicode counts them as digits, so a
    // filter that asks only whether a character is a digit would keep them; here just the 7 may
    // stay.
    QTest::addRow("other scripts' digits dropped")
        << QStringLiteral("\u0967\u09687") << QStringLiteral("7");
    // Twelve digits are typed and the first ten stay; the final "12" is refused and does not push
    // out earlier digits.
    QTest::addRow("no eleventh digit")
        << QStringLiteral("123456789012") << QStringLiteral("1234567890");
}

void TestLockScreen::pinFieldKeepsAsciiDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "cashierButton"));
    QVERIFY(dialog);
    // Uses type() because some rows hold characters that QTest::keyClicks cannot send.
    type(PosFind::child<QLineEdit>(dialog, "pinField"), typed);
    QCOMPARE(PosFind::child<QLineEdit>(dialog, "pinField")->text(), kept);
    // text() gives the real characters whatever the echo mode, so the hiding of the PIN is checked
    // separately.
    QCOMPARE(PosFind::child<QLineEdit>(dialog, "pinField")->echoMode(), QLineEdit::Password);
}

// By keys alone: Tab reaches a role button, which shows a ring, and Return on it opens the
// PIN dialog.
void TestLockScreen::returnOnARoleButtonOpensThePinDialog()
{
    auto *owner = PosFind::child<RoleButton>(m_lock, "ownerButton");
    // The focus is given with the reason Qt passes for the Tab key, so the button can tell it from
    // focus gained by a click.
    owner->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(owner->hasFocus());
    // Taken while the button has the focus; the picture without it must differ somewhere, which is
    // how the ring is detected.
    const QImage ringed = owner->grab().toImage();
    owner->clearFocus();
    QVERIFY(owner->grab().toImage() != ringed);
    // The comparison took the focus away, so the button needs it back before Return can reach it.
    owner->setFocus(Qt::TabFocusReason);
    QTest::keyClick(owner, Qt::Key_Return);
    PinDialog *dialog = m_lock->pinDialog();
    QVERIFY(dialog);
    // openDialog() would click with the mouse, so the wait for the field's focus is repeated here.
    QVERIFY(QTest::qWaitFor(
        [dialog] { return PosFind::child<QLineEdit>(dialog, "pinField")->hasFocus(); }));
}

// The longest PIN shows a dot for every digit.
void TestLockScreen::longestPinShowsEveryDot()
{
    // With the application's look: its field style takes room of its own.
    PosTheme::apply(*static_cast<QApplication *>(QCoreApplication::instance()),
                    PosTheme::Mode::light);
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "cashierButton"));
    QVERIFY(dialog);
    auto *field = PosFind::child<QLineEdit>(dialog, "pinField");
    QTest::keyClicks(field, QStringLiteral("1234567890"));
    // Ten digits were typed, so this also fixes maximumLength at 10 for the count of dots below.
    QCOMPARE(field->text().size(), PinDialog::maximumLength);
    // Counted as painted: dark runs at least 4 pixels wide across the field's middle line (the
    // cursor is thinner).
    field->setCursorPosition(0);
    // Grabbed with the cursor at position 0, before the first digit, so that it does not join two
    // dots into one run.
    const QImage shot = field->grab().toImage();
    const int y = shot.height() / 2;
    int dots = 0;
    int run = 0;
    // The loop goes one step past the last column. That extra step counts as no ink and so closes
    // a run that touches the right edge.
    for (int x = 0; x <= shot.width(); ++x) {
        // The width is tested first, so pixel() is not called outside the picture on the extra
        // step.
        const bool ink = x < shot.width() && qGray(shot.pixel(x, y)) < 110;
        if (ink) {
            ++run;
            continue;
        }
        // A gap ends the run: 7 dark pixels add one dot, while 1 or 2 add none. The run then
        // starts again from zero.
        dots += run >= 4 ? 1 : 0;
        run = 0;
    }
    QCOMPARE(dots, PinDialog::maximumLength);
}

void TestLockScreen::fourDigitRule()
{
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "cashierButton"));
    QVERIFY(dialog);
    // Three digits is one short of the minimum, the case where Enter and the confirm button behave
    // differently.
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("123"));

    // Enter with three digits does nothing at all.
    QTest::keyClick(PosFind::child<QLineEdit>(dialog, "pinField"), Qt::Key_Return);
    // A non-null pinDialog() means the dialog is still open.
    QVERIFY(m_lock->pinDialog());
    QCOMPARE(dialog->errorText(), QString());

    // "دخول" with three digits explains and stays open; typing does not clear the line.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(m_lock->pinDialog());
    QCOMPARE(dialog->errorText(), QStringLiteral("PIN من 4 أرقام على الأقل"));
    // The field now holds "1234", long enough to be sent, and still the earlier error stays until
    // the next attempt.
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("4"));
    QCOMPARE(dialog->errorText(), QStringLiteral("PIN من 4 أرقام على الأقل"));

    QTest::keyClick(PosFind::child<QLineEdit>(dialog, "pinField"), Qt::Key_Return);
    QTRY_VERIFY(!m_lock->pinDialog());
    // The request leaves after the dialog has closed, hence the wait. A count of exactly 1 also
    // shows that neither attempt with three digits reached the server.
    QTRY_COMPARE(loginRequests(), 1);
}

void TestLockScreen::refusalKeepsTheFieldsFocusAndReadsRightToLeft()
{
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "cashierButton"));
    QVERIFY(dialog);
    // The dialog lies over the lock screen's window, not in a window of its own.
    QCOMPARE(dialog->window(), m_window.get());
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("12"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCOMPARE(dialog->errorText(), QStringLiteral("PIN من 4 أرقام على الأقل"));

    // The next digits, typed through the window as a keyboard would, land in the field.
    QTRY_COMPARE(QApplication::focusWidget(), PosFind::child<QLineEdit>(dialog, "pinField"));
    // Sent to the window and not to the field, so the digits go to whichever widget holds the
    // focus. If the confirm button had kept it, they would be lost.
    QTest::keyClick(m_window->windowHandle(), '3');
    QTest::keyClick(m_window->windowHandle(), '4');
    // "12" followed by "3" and "4" gives "1234", so the refusal neither cleared the field nor
    // selected its text to be overwritten.
    QCOMPARE(PosFind::child<QLineEdit>(dialog, "pinField")->text(), QStringLiteral("1234"));

    // "PIN" and the error line start with Latin letters yet sit on the right, as Arabic does.
    for (const char *name : {"pinCaption", "pinError"}) {
        auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(label);
        // visualAlignment() resolves the alignment against the label's own direction and marks the
        // result as absolute. In a right-to-left label a plain AlignLeft comes out as right, and
        // the horizontal mask keeps the absolute flag, so both flags are expected.
        QCOMPARE(QStyle::visualAlignment(label->layoutDirection(), label->alignment())
                     & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight | Qt::AlignAbsolute);
    }
}

void TestLockScreen::closingWithoutPinSendsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("cancel") << QStringLiteral("cancel");
    QTest::addRow("click outside") << QStringLiteral("outside");
    QTest::addRow("escape") << QStringLiteral("escape");
}

void TestLockScreen::closingWithoutPinSendsNothing()
{
    QFETCH(QString, how);
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "ownerButton"));
    QVERIFY(dialog);
    // Four digits would be accepted, so it is the closing, not the length rule, that keeps the
    // request from being sent.
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("0852"));
    if (how == QLatin1String("cancel"))
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    else if (how == QLatin1String("outside"))
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
    else
        QTest::keyClick(PosFind::child<QLineEdit>(dialog, "pinField"), Qt::Key_Escape);
    QTRY_VERIFY(!m_lock->pinDialog());
    // Gives a late request time to arrive; without the pause a count of 0 could simply be read too
    // early.
    QTest::qWait(50);
    QCOMPARE(loginRequests(), 0);
    QCOMPARE(toastText(m_window.get()), QString());

    // The next dialog starts empty.
    PinDialog *next = openDialog(PosFind::child<RoleButton>(m_lock, "ownerButton"));
    // The "0852" typed before must not carry over, even though the same role is opened again.
    QVERIFY(next);
    QCOMPARE(PosFind::child<QLineEdit>(next, "pinField")->text(), QString());
}

void TestLockScreen::wrongPinLeavesTheScreenUsable()
{
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "ownerButton"));
    QVERIFY(dialog);
    // The PIN belongs to the other role, so the demo server has to refuse the pair of PIN and
    // role.
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"),
                     QStringLiteral("1234")); // the cashier's PIN
    QTest::keyClick(PosFind::child<QLineEdit>(dialog, "pinField"), Qt::Key_Return);

    // The toast appears once the answer is in, so the checks after it see the finished state.
    QTRY_COMPARE(toastText(m_window.get()), QStringLiteral("رمز PIN غير صحيح لهذا الدور."));
    AuthProvider *auth = m_bench->registry->auth();
    QVERIFY(!auth->isSignedIn());
    QVERIFY(PosFind::child<RoleButton>(m_lock, "cashierButton")->isEnabled());
    QVERIFY(PosFind::child<RoleButton>(m_lock, "ownerButton")->isEnabled());
    QVERIFY(PosFind::child<QProgressBar>(m_lock, "lockBusyBar")->isHidden());
    // A disabled button would ignore the click, so an opened dialog proves that another attempt
    // can start.
    QVERIFY(openDialog(PosFind::child<RoleButton>(m_lock, "cashierButton")));
}

void TestLockScreen::busyWhileSigningIn()
{
    // The queued reply takes the place of the demo server's own answer. Its delay of 300 ms keeps
    // the sign-in running long enough for the checks below.
    m_bench->server.enqueue("POST",
                            QStringLiteral("auth/login-pin"),
                            FakeReply::error(401, QStringLiteral("لا")).delayed(300));
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "cashierButton"));
    QVERIFY(dialog);
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("5555"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    QTRY_VERIFY(m_bench->registry->auth()->busy());
    QVERIFY(PosFind::child<QProgressBar>(m_lock, "lockBusyBar")->isVisible());
    QVERIFY(!PosFind::child<RoleButton>(m_lock, "cashierButton")->isEnabled());
    QVERIFY(!PosFind::child<RoleButton>(m_lock, "ownerButton")->isEnabled());
    // This click must have no effect, since a second dialog would allow a second sign-in during
    // the first.
    QTest::mouseClick(PosFind::child<RoleButton>(m_lock, "ownerButton"), Qt::LeftButton);
    QVERIFY(!m_lock->pinDialog());

    QTRY_VERIFY(!m_bench->registry->auth()->busy());
    QVERIFY(PosFind::child<QProgressBar>(m_lock, "lockBusyBar")->isHidden());
    QVERIFY(PosFind::child<RoleButton>(m_lock, "ownerButton")->isEnabled());
    // Still one request after the reply has come: the click made while busy sent nothing.
    QCOMPARE(loginRequests(), 1);
}

void TestLockScreen::successGreetsAndKeepsLeadingZeros_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::addColumn<QString>("greeting");
    QTest::addRow("owner") << false << QStringLiteral("مرحباً أحمد المالك");
    // With an empty name the greeting ends after its space, and that space is part of the expected
    // text.
    QTest::addRow("employee without a name") << true << QStringLiteral("مرحباً ");
}

void TestLockScreen::successGreetsAndKeepsLeadingZeros()
{
    QFETCH(bool, nameless);
    QFETCH(QString, greeting);
    if (nameless) {
        // Queued before the dialog is used, so that it answers this sign-in. The other row leaves
        // the queue empty and gets the demo server's own owner.
        m_bench->server.enqueue(
            "POST",
            QStringLiteral("auth/login-pin"),
            FakeReply::ok(QJsonObject{{QStringLiteral("token"), QStringLiteral("t")},
                                      {QStringLiteral("employee"), employee(QString())}}));
    }
    PinDialog *dialog = openDialog(PosFind::child<RoleButton>(m_lock, "ownerButton"));
    QVERIFY(dialog);
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("0852"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    QTRY_COMPARE(toastText(m_window.get()), greeting);
    const RecordedRequest sent
        = m_bench->server.requests("POST", QStringLiteral("auth/login-pin")).constFirst();
    // The PIN must travel as a string, because as a number "0852" would turn into 852. The whole
    // object is compared, so an extra field would fail too. The owner button stands for the role
    // "admin".
    QCOMPARE(sent.jsonBody(),
             (QJsonObject{{QStringLiteral("pin"), QStringLiteral("0852")},
                          {QStringLiteral("role"), QStringLiteral("admin")}}));
    QVERIFY(m_bench->registry->auth()->isSignedIn());
    // The window turns into the workspace.
    QCOMPARE(m_window->minimumSize(), QSize(1100, 700));
}

void TestLockScreen::followsALiveSwitchOfTheMode()
{
    using Mode = PosTheme::Mode;
    auto *app = static_cast<QApplication *>(QCoreApplication::instance());
    // Builds a window in the mode that is set at that moment. The caller holds the window, which
    // in turn owns its lock screen.
    const auto lockWindow = [this] {
        auto window = std::make_unique<QWidget>();
        window->resize(480, 640);
        (new LockScreen(m_bench->registry->auth(), window.get()))->resize(480, 640);
        window->show();
        return window;
    };
    // Once both entrances have faded in, two windows paint the same pixels.
    const auto entered = [](QWidget *window) {
        // The entrance is looked up among the lock screen's direct children only, so that
        // animations belonging to the buttons are not taken for it. If none is found, the check
        // fails.
        const auto *enter = window->findChild<LockScreen *>()->findChild<QVariantAnimation *>(
            QString(), Qt::FindDirectChildrenOnly);
        return enter && QTest::qWaitFor([enter] {
                   return enter->state() == QAbstractAnimation::Stopped
                          && enter->currentValue().toReal() >= 1.0;
               });
    };
    // Grabs both windows again and again until they match or the wait runs out, so a repaint that
    // comes a little later still passes.
    const auto same = [entered](QWidget *a, QWidget *b) {
        return entered(a) && entered(b)
               && QTest::qWaitFor([a, b] { return a->grab().toImage() == b->grab().toImage(); });
    };

    PosTheme::apply(*app, Mode::light);
    // This window lives through both changes of mode. The others are built fresh in one mode and
    // serve as the pattern it must match.
    const std::unique_ptr<QWidget> switched = lockWindow();
    const std::unique_ptr<QWidget> light = lockWindow();
    QVERIFY(QTest::qWaitForWindowExposed(light.get()));
    QVERIFY(same(switched.get(), light.get()));
    const QImage lightLook = light->grab().toImage();

    // Switched to dark, it paints what a lock screen built in the dark mode paints.
    PosTheme::apply(*app, Mode::dark);
    const std::unique_ptr<QWidget> dark = lockWindow();
    QVERIFY(QTest::qWaitForWindowExposed(dark.get()));
    QVERIFY2(same(switched.get(), dark.get()), "the lock screen keeps a colour of the light mode");
    const PosColors &c = PosTheme::colors(Mode::dark);
    // Halfway across the 480 wide window and 10 pixels above its lower edge at 640, where the bare
    // page shows.
    QCOMPARE(switched->grab().toImage().pixelColor(QPoint(240, 630)), c.signInPage);
    // The bar is hidden while no sign-in runs, so the pictures cannot show its colours; they are
    // read from its style sheet.
    const QString busySheet
        = PosFind::child<QProgressBar>(switched->findChild<LockScreen *>(), "lockBusyBar")
              ->styleSheet();
    QVERIFY2(busySheet.contains(PosTheme::cssColor(c.signInTrack))
                 && busySheet.contains(PosTheme::cssColor(c.signInBarBlue)),
             qPrintable(busySheet));

    // The PIN dialog's refusal reads in the red of the mode.
    auto *lock = switched->findChild<LockScreen *>();
    // openDialog() works on the lock screen of init(), so the click on this other window is made
    // directly.
    QTest::mouseClick(PosFind::child<RoleButton>(lock, "cashierButton"), Qt::LeftButton);
    PinDialog *dialog = lock->pinDialog();
    QVERIFY(dialog);
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "pinField"), QStringLiteral("123"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("pinError"));
    QVERIFY(error && error->isVisible());
    QCOMPARE(error->palette().color(QPalette::WindowText), c.signInError);

    // Switched back, the sign-in's own red, and once the dialog is gone exactly the light look
    // it had.
    PosTheme::apply(*app, Mode::light);
    // The dialog stayed open during the switch, so the visible error label itself must have
    // changed its colour.
    QCOMPARE(error->palette().color(QPalette::WindowText), QColor(0xC0, 0x39, 0x2B));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Off the role buttons, which grow under the pointer.
    QTest::mouseMove(switched.get(), QPoint(5, 5));
    // Compared repeatedly, which leaves time for the dialog to go and the buttons to return to
    // their resting size.
    QTRY_VERIFY2(switched->grab().toImage() == lightLook, "the light look changed");
}

QTEST_MAIN(TestLockScreen)
#include "tst_lockscreen.moc"
