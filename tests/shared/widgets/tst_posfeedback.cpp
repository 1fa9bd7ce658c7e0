/*
 * Exercises short-lived messages and a completion dialog over a real window: replacement, timing,
 * stacking, blocked keys and how often the caller's callback runs. Each test builds its own window
 * and calls PosFeedback with that window or a widget inside it; the toast or dialog then appears
 * as part of that window. Both delete themselves after use, so tests that outlast them hold a
 * QPointer and let the event loop run until it turns null. What must happen at once is compared
 * directly, and what may come later is polled.
 */
#include "posfind.h"
#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postoast.h"
#include "testenvironment.h"
#include "testtime.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A top-level window with some content, as a screen would be.
struct Window
{
    // The window is shown here because isVisible() is false for a child of a hidden window. The
    // geometry checks below count on the 800 by 600 size.
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        field = new QLineEdit(&widget);
        layout->addWidget(field);
        widget.resize(800, 600);
        widget.show();
    }

    // Searches the whole tree, since a toast sits inside a host widget and not directly in the
    // window. A dismissed toast can remain a child until it is deleted, so hidden ones are left
    // out.
    QList<PosToast *> visibleToasts() const
    {
        QList<PosToast *> shown;
        for (PosToast *toast : widget.findChildren<PosToast *>()) {
            if (toast->isVisible())
                shown.append(toast);
        }
        return shown;
    }

    QWidget widget;
    // Owned by the widget above, which deletes it; valid only as long as this struct lives.
    QLineEdit *field = nullptr;
};

} // namespace

class TestPosFeedback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posfeedback")); }
    void newToastReplacesTheShownOneAtOnce();
    void toastWithoutActionGoesAfterItsDuration();
    void toastWithActionStaysUntilPressed();
    void toastKindsLook();
    void toastFollowsTheWindow();
    void toastOfADialogFloatsOverIt();
    void longServerTextIsCutBeforeItIsLaidOut_data();
    void longServerTextIsCutBeforeItIsLaidOut();
    void celebrationCompletes_data();
    void celebrationCompletes();
    void celebrationKeepsKeysFromTheWindow();
    void celebrationCompletesWhenTheWindowGoes();
};

void TestPosFeedback::longServerTextIsCutBeforeItIsLaidOut_data()
{
    QTest::addColumn<QString>("message");
    // A 401 once carried a 10 MB message; words and one endless word wrap differently.
    QTest::addRow("10 MB of words") << QStringLiteral("رمز غير صالح ").repeated(800'000);
    QTest::addRow("one endless word") << QString(10'000'000, QLatin1Char('x'));
    // With a cap of N, the first emoji's high half is character N and its low half N + 1, so a
    // plain cut at N would split the pair.
    QTest::addRow("cut inside a surrogate pair")
        << QString(PosToast::maxMessageChars - 1, QLatin1Char('a')) + QStringLiteral("😀😀");
}

void TestPosFeedback::longServerTextIsCutBeforeItIsLaidOut()
{
    QFETCH(QString, message);
    Window window;
    QElapsedTimer clock;
    // Started after the window is up, so that only the toast's own work is timed.
    clock.start();
    PosToast *toast = PosFeedback::show(window.field, message, PosToastKind::error);
    QVERIFY(toast);
    // Asking for a height forces the text to be laid out, and the grab below forces it to be
    // painted. Without these two the timing could miss the costly steps.
    QVERIFY(toast->heightForWidth(600) > 0);
    toast->grab();
    QVERIFY2(clock.elapsed() < TestTime::limit(3000), qPrintable(QString::number(clock.elapsed())));

    // The extra one is the ellipsis put after the cut text.
    QVERIFY(toast->message().size() <= PosToast::maxMessageChars + 1);
    QVERIFY(toast->message().endsWith(QChar(0x2026)));
    // Without its ellipsis the shown text must be an unchanged beginning of the original.
    QVERIFY(message.startsWith(toast->message().chopped(1)));
    // The last character kept stands just before the ellipsis; a high surrogate there would have
    // lost its other half.
    QVERIFY(!toast->message().at(toast->message().size() - 2).isHighSurrogate());
    // A message within the cap is shown whole.
    QCOMPARE(PosToast::capped(QStringLiteral("تم الحفظ")), QStringLiteral("تم الحفظ"));
}

void TestPosFeedback::newToastReplacesTheShownOneAtOnce()
{
    Window window;
    // Guarded because showing the second toast may delete this one; the checks below accept it
    // either hidden or gone.
    QPointer<PosToast> first
        = PosFeedback::show(window.field, QStringLiteral("الأول"), PosToastKind::info);
    QVERIFY(first && first->isVisible());
    PosToast *second
        = PosFeedback::show(window.field, QStringLiteral("الثاني"), PosToastKind::success);
    // The first is off the screen right away, not queued behind the second.
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(window.visibleToasts(), QList<PosToast *>{second});
    QCOMPARE(PosFeedback::currentToast(&window.widget), second);
    // Deletion may wait for the event loop, which this macro keeps running while it polls.
    QTRY_VERIFY(first.isNull());
    // One host per window, however many toasts.
    QCOMPARE(window.widget.findChildren<QWidget *>(QStringLiteral("posToastHost")).size(), 1);
}

void TestPosFeedback::toastWithoutActionGoesAfterItsDuration()
{
    Window window;
    // The empty action label is what puts the 60 ms duration in force; the next test passes the
    // same duration with a label.
    QPointer<PosToast> toast = PosFeedback::show(
        &window.widget, QStringLiteral("تمت الإضافة"), PosToastKind::success, QString(), 60ms);
    QVERIFY(toast->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 2000);
    QCOMPARE(PosFeedback::currentToast(&window.widget), nullptr);
}

void TestPosFeedback::toastWithActionStaysUntilPressed()
{
    Window window;
    QPointer<PosToast> toast = PosFeedback::show(&window.widget,
                                                 QStringLiteral("حُفظت الفاتورة"),
                                                 PosToastKind::warning,
                                                 QStringLiteral("حسناً"),
                                                 60ms);
    QSignalSpy pressed(toast.data(), &PosToast::actionTriggered);
    // More than six times the given duration, so a toast that still obeyed its timer would be gone
    // by now.
    QTest::qWait(400);
    QVERIFY(toast && toast->isVisible());
    QCOMPARE(PosFind::child<PosTextButton>(toast, "actionButton")->text(), QStringLiteral("حسناً"));

    QTest::mouseClick(PosFind::child<PosTextButton>(toast, "actionButton"), Qt::LeftButton);
    QCOMPARE(pressed.size(), 1);
    // The press must take the toast off the screen at once; its deletion is only awaited at the
    // end.
    QVERIFY(!toast || !toast->isVisible());
    QCOMPARE(PosFeedback::currentToast(&window.widget), nullptr);
    QTRY_VERIFY(toast.isNull());
}

void TestPosFeedback::toastKindsLook()
{
    QCOMPARE(PosToast::colorOf(PosToastKind::success), QColor(0x0B, 0x6E, 0x4F));
    QCOMPARE(PosToast::colorOf(PosToastKind::info), QColor(0x24, 0x71, 0xA3));
    // Errors share the warning's orange and differ by their icon.
    QCOMPARE(PosToast::colorOf(PosToastKind::error), QColor(0xFF, 0x6B, 0x00));
    QCOMPARE(PosToast::colorOf(PosToastKind::error), PosToast::colorOf(PosToastKind::warning));
    QCOMPARE(PosToast::iconOf(PosToastKind::error), QStringLiteral("error"));
    QVERIFY(PosToast::iconOf(PosToastKind::warning) != PosToast::iconOf(PosToastKind::error));
}

void TestPosFeedback::toastFollowsTheWindow()
{
    Window window;
    PosToast *toast = PosFeedback::show(
        &window.widget, QStringLiteral("رسالة"), PosToastKind::info, QStringLiteral("حسناً"));
    // The host carries the position inside the window, and the toast fills it, so the margins are
    // measured on the host.
    QWidget *host = toast->parentWidget();
    QCOMPARE(host->geometry().left(), 16);
    QCOMPARE(host->geometry().width(), 800 - 32);
    // QRect::bottom() is top + height - 1, hence the + 1: the lower edge lies at 600 - 16 = 584.
    QCOMPARE(host->geometry().bottom() + 1, 600 - 16);

    window.widget.resize(1200, 700);
    // No wait after the resize: the host has to follow while the window handles it, or it would
    // lag behind the edge.
    QCOMPARE(host->geometry().width(), 1200 - 32);
    QCOMPARE(host->geometry().bottom() + 1, 700 - 16);
    QCOMPARE(toast->size(), host->size());

    // Content added later still stays below the toast.
    auto *late = new QWidget(&window.widget);
    late->setGeometry(0, 0, 1200, 700);
    late->show();
    // Sibling widgets are stacked in the order of children(), the last on top. Polled because the
    // host may be raised only after the new widget has been shown.
    QTRY_VERIFY(window.widget.children().indexOf(host) > window.widget.children().indexOf(late));
}

void TestPosFeedback::toastOfADialogFloatsOverIt()
{
    Window window;
    QPointer<PosCelebrationDialog> dialog
        = PosFeedback::celebrate(&window.widget, QStringLiteral("تمت عملية البيع"), QString());
    // Compares the toast's host with the dialog, as both are direct children of the window; the
    // later index is drawn on top.
    const auto above = [&](const PosToast *toast) {
        const QObjectList layers = window.widget.children();
        return layers.indexOf(toast->parentWidget()) > layers.indexOf(dialog.data());
    };
    // The page's toast stays under the dialog; the dialog's own warning floats over its
    // barrier; the page's next toast goes under again.
    QVERIFY(!above(PosFeedback::show(window.field, QStringLiteral("صفحة"), PosToastKind::info)));
    // The widget passed to show() decides the layer: a button inside the dialog lifts the toast
    // above it, while the page's field does not.
    QVERIFY(above(PosFeedback::show(PosFind::child<PosFilledButton>(dialog, "continueButton"),
                                    QStringLiteral("تنبيه"),
                                    PosToastKind::warning)));
    QVERIFY(!above(PosFeedback::show(window.field, QStringLiteral("صفحة"), PosToastKind::info)));
}

void TestPosFeedback::celebrationCompletes_data()
{
    // Names the way of closing; the test turns it into a click or a key press.
    QTest::addColumn<QString>("how");
    QTest::addRow("button") << QStringLiteral("button");
    QTest::addRow("barrier") << QStringLiteral("barrier");
    QTest::addRow("escape") << QStringLiteral("escape");
    QTest::addRow("return") << QStringLiteral("return");
    QTest::addRow("keypad enter") << QStringLiteral("enter");
}

void TestPosFeedback::celebrationCompletes()
{
    QFETCH(QString, how);
    Window window;
    int completions = 0;
    QPointer<PosCelebrationDialog> dialog
        = PosFeedback::celebrate(window.field,
                                 QStringLiteral("تمت عملية البيع"),
                                 QStringLiteral("شكراً"),
                                 this,
                                 [&completions] { ++completions; });
    QSignalSpy closed(dialog.data(), &PosCelebrationDialog::closed);
    // Asked for from a field, the dialog still covers the whole window. It is a child widget, so
    // its geometry compares with the window's own rectangle.
    QCOMPARE(dialog->geometry(), window.widget.rect());
    QCOMPARE(PosFind::child<QWidget>(dialog, "celebrationCard")->width(), 340);

    // A tap on the card itself, off the button, does not close it.
    QTest::mouseClick(dialog,
                      Qt::LeftButton,
                      {},
                      PosFind::child<QWidget>(dialog, "celebrationCard")->geometry().topLeft()
                          + QPoint(10, 10));
    QCOMPARE(completions, 0);

    // Return and the keypad's Enter are different keys in Qt, so each has its own row. Escape is
    // the last branch.
    if (how == QStringLiteral("button"))
        QTest::mouseClick(PosFind::child<PosFilledButton>(dialog, "continueButton"),
                          Qt::LeftButton);
    else if (how == QStringLiteral("barrier"))
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(8, 8));
    else if (how == QStringLiteral("return"))
        QTest::keyClick(PosFind::child<PosFilledButton>(dialog, "continueButton"), Qt::Key_Return);
    else if (how == QStringLiteral("enter"))
        QTest::keyClick(PosFind::child<PosFilledButton>(dialog, "continueButton"),
                        Qt::Key_Enter,
                        Qt::KeypadModifier);
    else
        QTest::keyClick(PosFind::child<PosFilledButton>(dialog, "continueButton"), Qt::Key_Escape);

    // Compared straight after the input: the callback runs when closing begins, not when the fade
    // ends.
    QCOMPARE(completions, 1);
    QCOMPARE(closed.size(), 1);
    QVERIFY(dialog->isClosing());
    // A second tap while it fades out completes nothing again.
    QTest::mouseClick(PosFind::child<PosFilledButton>(dialog, "continueButton"), Qt::LeftButton);
    // Waiting for the deletion gives a late second completion time to show up in the count below.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 2000);
    QCOMPARE(completions, 1);
}

void TestPosFeedback::celebrationKeepsKeysFromTheWindow()
{
    Window window;
    window.field->setFocus();
    QPointer<PosCelebrationDialog> dialog
        = PosFeedback::celebrate(&window.widget, QStringLiteral("الوردية مفتوحة"), QString());
    // A scanner typing into the field behind the dialog reaches nothing.
    QTest::keyClicks(window.field, QStringLiteral("6291041500213"));
    // The keys were sent straight to the field, so moving the focus away would not be enough; the
    // dialog has to intercept them.
    QCOMPARE(window.field->text(), QString());
    QTest::mouseClick(PosFind::child<PosFilledButton>(dialog, "continueButton"), Qt::LeftButton);
    // Nothing waits between the click and these keys, so the field must take input again as soon
    // as the dialog starts closing.
    QTest::keyClicks(window.field, QStringLiteral("12"));
    QCOMPARE(window.field->text(), QStringLiteral("12"));
}

void TestPosFeedback::celebrationCompletesWhenTheWindowGoes()
{
    // On the heap so that the test can destroy the window while the dialog is still open.
    auto window = std::make_unique<Window>();
    int completions = 0;
    PosFeedback::celebrate(
        &window->widget, QStringLiteral("تمت عملية البيع"), QString(), this, [&completions] {
            ++completions;
        });
    window.reset();
    // No event loop has run since the reset, so the callback must come during the window's
    // destruction.
    QCOMPARE(completions, 1);

    // Nothing to show on: the caller is still told, after the frame.
    PosFeedback::celebrate(
        nullptr, QStringLiteral("تمت عملية البيع"), QString(), this, [&completions] {
            ++completions;
        });
    // With no window the callback must not run inside celebrate() itself, so the count is still 1
    // here and reaches 2 only once events are processed.
    QCOMPARE(completions, 1);
    QTRY_COMPARE(completions, 2);
}

// The generated main() runs the test slots in the order they are declared, with initTestCase()
// first.
QTEST_MAIN(TestPosFeedback)
#include "tst_posfeedback.moc"
