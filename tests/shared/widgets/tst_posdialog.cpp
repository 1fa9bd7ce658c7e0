#include "core/theme/postheme.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "testenvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using Result = PosModalOverlay::Result;

// The dialog base over a plain window with a field of its own behind the dialog.
class TestPosDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posdialog")); }
    void init();
    void cleanup() { m_window.reset(); }

    void answers_data();
    void answers();
    void barrierCanBeTurnedOff();
    void busyDialogCannotBeDismissed();
    void keysThroughThePlatformWindowReachTheDialogOnly();
    void windowGoingAwayAnswersNone();
    void teardownAnswersOnlyWhatIsWhole_data();
    void teardownAnswersOnlyWhatIsWhole();
    void screenThatIsItsWindowIsNotCalledWhileGoing();
    void confirmationAsksOnce_data();
    void confirmationAsksOnce();

private:
    PosConfirmDialog *openDialog();

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_behind = nullptr;
};

void TestPosDialog::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 480);
    auto *column = new QVBoxLayout(m_window.get());
    m_behind = new QLineEdit(m_window.get());
    column->addWidget(m_behind);
    column->addStretch(1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_behind->setFocus();
}

PosConfirmDialog *TestPosDialog::openDialog()
{
    auto *dialog = new PosConfirmDialog(m_window.get(),
                                        QStringLiteral("حذف الصنف"),
                                        QStringLiteral("سيُحذف الصنف من الفاتورة."),
                                        QStringLiteral("حذف"));
    dialog->open();
    return dialog;
}

void TestPosDialog::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<Result>("result");
    QTest::addRow("confirm button") << QStringLiteral("confirm") << Result::yes;
    QTest::addRow("cancel button") << QStringLiteral("cancel") << Result::no;
    QTest::addRow("tap on the barrier") << QStringLiteral("barrier") << Result::none;
    QTest::addRow("Escape") << QStringLiteral("escape") << Result::none;
    // Return and keypad Enter press the focused button, else the confirm button.
    QTest::addRow("Return") << QStringLiteral("return") << Result::yes;
    QTest::addRow("keypad Enter") << QStringLiteral("enter") << Result::yes;
    QTest::addRow("Return on the cancel button")
        << QStringLiteral("return on cancel") << Result::no;
}

void TestPosDialog::answers()
{
    QFETCH(QString, how);
    QFETCH(Result, result);
    QPointer<PosConfirmDialog> dialog = openDialog();
    QSignalSpy finished(dialog.data(), &PosModalOverlay::finished);
    QSignalSpy closed(dialog.data(), &PosModalOverlay::closed);
    // The dialog lies over the window, not in a window of its own.
    QCOMPARE(dialog->window(), m_window.get());
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("إلغاء"));

    if (how == QLatin1String("confirm"))
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    else if (how == QLatin1String("barrier"))
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    else if (how == QLatin1String("return"))
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    else if (how == QLatin1String("return on cancel")) {
        dialog->cancelButton()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->cancelButton());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    } else
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);

    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<Result>(), result);
    QCOMPARE(closed.size(), 1);
    // A second answer changes nothing; the dialog goes once its transition has run.
    dialog->accept();
    QCOMPARE(finished.size(), 1);
    QTRY_VERIFY(!dialog);
    QTRY_COMPARE(QApplication::focusWidget(), m_behind);
}

void TestPosDialog::barrierCanBeTurnedOff()
{
    QPointer<PosConfirmDialog> dialog = openDialog();
    dialog->setBarrierDismisses(false);
    QSignalSpy finished(dialog.data(), &PosModalOverlay::finished);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(dialog->isOpen());
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
    QCOMPARE(finished.size(), 1);
}

void TestPosDialog::busyDialogCannotBeDismissed()
{
    QPointer<PosConfirmDialog> dialog = openDialog();
    QSignalSpy finished(dialog.data(), &PosModalOverlay::finished);
    dialog->setBusy(true);
    QVERIFY(!dialog->confirmButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());

    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
    dialog->dismiss();
    QCOMPARE(finished.size(), 0);
    QVERIFY(dialog->isOpen());

    // The work that made it busy still closes it.
    dialog->finish(Result::yes);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog->result(), Result::yes);
}

void TestPosDialog::keysThroughThePlatformWindowReachTheDialogOnly()
{
    PosConfirmDialog *dialog = openDialog();
    auto *field = new QLineEdit(dialog->card());
    dialog->body()->addWidget(field);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);

    // As a keyboard would: through the platform window, which hands keys to the focus widget.
    QTest::keyClick(m_window->windowHandle(), '4');
    QTest::keyClick(m_window->windowHandle(), '2');
    QCOMPARE(field->text(), QStringLiteral("42"));
    // A field keeps its Enter: it does not confirm the dialog for it.
    QSignalSpy finished(dialog, &PosModalOverlay::finished);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    QCOMPARE(finished.size(), 0);

    // Focus that wanders behind the dialog comes back, and keys never reach the window below.
    m_behind->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() != m_behind);
    QTest::keyClicks(m_behind, QStringLiteral("7"));
    QCOMPARE(m_behind->text(), QString());
}

void TestPosDialog::windowGoingAwayAnswersNone()
{
    PosConfirmDialog *dialog = openDialog();
    QSignalSpy finished(dialog, &PosModalOverlay::finished);
    m_window.reset();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<Result>(), Result::none);
}

namespace {

// A typed dialog of the usual shape: it turns finished() into an answer of its own, which its
// handler may only do while it is still that dialog.
class TypedDialog : public PosDialog
{
public:
    TypedDialog(QWidget *window, QList<bool> *wholeWhenAnswering)
        : PosDialog(window, QStringLiteral("حذف الصنف"))
    {
        connect(this, &PosModalOverlay::finished, this, [this, wholeWhenAnswering] {
            wholeWhenAnswering->append(m_whole);
        });
    }
    ~TypedDialog() override { m_whole = false; }

private:
    bool m_whole = true;
};

} // namespace

namespace {

// A screen shown as its own window, listening to the dialog it opened: by the time the window
// tells it is going, the screen's destructor has run and its handler would use what is gone.
class ListeningScreen : public QWidget
{
public:
    explicit ListeningScreen(int *calls)
        : m_calls(calls)
    {
        resize(640, 480);
        auto *dialog = new PosDialog(this, QStringLiteral("حذف الصنف"));
        connect(dialog, &PosModalOverlay::finished, this, [this] { ++*m_calls; });
        dialog->open();
    }

private:
    int *m_calls;
};

} // namespace

void TestPosDialog::screenThatIsItsWindowIsNotCalledWhileGoing()
{
    int screenCalls = 0;
    auto *screen = new ListeningScreen(&screenCalls);
    auto *dialog = screen->findChild<PosDialog *>();
    QVERIFY(dialog);
    QList<Result> heardOutside;
    connect(dialog, &PosModalOverlay::finished, this, [&heardOutside](Result result) {
        heardOutside.append(result);
    });
    delete screen;
    QCOMPARE(heardOutside, QList<Result>{Result::none});
    QCOMPARE(screenCalls, 0);
}

void TestPosDialog::teardownAnswersOnlyWhatIsWhole_data()
{
    QTest::addColumn<bool>("windowGoes");
    QTest::addRow("its window goes away") << true;
    QTest::addRow("it is deleted while open") << false;
}

void TestPosDialog::teardownAnswersOnlyWhatIsWhole()
{
    QFETCH(bool, windowGoes);
    QList<bool> wholeWhenAnswering;
    auto *dialog = new TypedDialog(m_window.get(), &wholeWhenAnswering);
    dialog->open();
    QList<Result> heardOutside;
    connect(dialog, &PosModalOverlay::finished, this, [&heardOutside](Result result) {
        heardOutside.append(result);
    });
    if (windowGoes)
        m_window.reset();
    else
        delete dialog;
    // Whoever waits outside hears "none" once either way; the dialog's own handler runs only
    // while the dialog is whole, which it still is when its window tells it is going.
    QCOMPARE(heardOutside, QList<Result>{Result::none});
    QCOMPARE(wholeWhenAnswering, windowGoes ? QList<bool>{true} : QList<bool>{});
}

void TestPosDialog::confirmationAsksOnce_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addRow("confirmed") << true;
    QTest::addRow("cancelled") << false;
}

void TestPosDialog::confirmationAsksOnce()
{
    QFETCH(bool, confirm);
    QList<bool> answers;
    PosConfirmDialog *dialog = PosConfirmDialog::ask(m_behind,
                                                     QStringLiteral("إغلاق الوردية"),
                                                     QStringLiteral("هل تريد إغلاق الوردية؟"),
                                                     QStringLiteral("إغلاق"),
                                                     this,
                                                     [&answers](bool yes) { answers.append(yes); });
    QVERIFY(dialog);
    QVERIFY(dialog->isOpen());
    QCOMPARE(dialog->message(), QStringLiteral("هل تريد إغلاق الوردية؟"));
    QTest::mouseClick(confirm ? static_cast<QWidget *>(dialog->confirmButton())
                              : static_cast<QWidget *>(dialog->cancelButton()),
                      Qt::LeftButton);
    QCOMPARE(answers, QList<bool>{confirm});

    // Without a window to show on, the answer is no, after the frame.
    answers.clear();
    QVERIFY(!PosConfirmDialog::ask(
        nullptr, QString(), QString(), QString(), this, [&answers](bool yes) {
            answers.append(yes);
        }));
    QCOMPARE(answers, QList<bool>{});
    QTRY_COMPARE(answers, QList<bool>{false});
}

QTEST_MAIN(TestPosDialog)
#include "tst_posdialog.moc"
