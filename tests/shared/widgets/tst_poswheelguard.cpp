/*
 * Turns the wheel over controls on a scrolling page and checks who takes it: the page while the
 * control has no focus, the control once it has. Before each row init builds a fresh window and
 * gives the focus to a line field, so none of the three controls starts with it. The row's kind
 * then picks the control and the way its value is read, and turnWheelOver delivers the event.
 */
#include "shared/widgets/poswheelguard.h"
#include "testenvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

// A page taller than its scroll area with a drop-down, a spin box and a date field on it, the
// wheel turned over each the way the window system delivers it (a spontaneous event, passed
// on to the parents while nobody accepts it).
class TestPosWheelGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Deleting the window deletes the page and its controls too; the raw pointers below are valid
    // again after the next init.
    void cleanup() { m_window.reset(); }

    void wheelOverAControlScrollsThePage_data();
    void wheelOverAControlScrollsThePage();

private:
    QWidget *control(const QString &kind) const;
    QString valueOf(const QString &kind) const;
    // One notch down over the middle of `widget`, delivered to the widget under that point.
    void turnWheelOver(QWidget *widget);

    std::unique_ptr<QScrollArea> m_window;
    QLineEdit *m_field = nullptr;
    QComboBox *m_combo = nullptr;
    QSpinBox *m_spin = nullptr;
    QDateEdit *m_date = nullptr;
};

void TestPosWheelGuard::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_poswheelguard"));
    PosWheelGuard::install(*qApp);
    PosWheelGuard::install(*qApp); // once only
}

void TestPosWheelGuard::init()
{
    m_window = std::make_unique<QScrollArea>();
    m_window->resize(400, 300);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    m_field = new QLineEdit;
    m_combo = new QComboBox;
    // The first entry becomes current, so a notch down has a next entry to move to.
    m_combo->addItems(
        {QStringLiteral("الأولى"), QStringLiteral("الثانية"), QStringLiteral("الثالثة")});
    m_spin = new QSpinBox;
    m_spin->setRange(0, 100);
    // In the middle of the range, so that a step is not stopped by a limit.
    m_spin->setValue(50);
    m_date = new QDateEdit(QDate(2026, 5, 10));
    for (QWidget *widget : {static_cast<QWidget *>(m_field),
                            static_cast<QWidget *>(m_combo),
                            static_cast<QWidget *>(m_spin),
                            static_cast<QWidget *>(m_date)})
        column->addWidget(widget);
    // Makes the page far taller than the 300 pixel window; without it the scroll bar would have no
    // range to move in.
    column->addSpacing(2000);
    m_window->setWidget(page);
    m_window->setWidgetResizable(true);
    m_window->show();
    // A widget gets the keyboard focus only in an active window, so this wait comes before
    // setFocus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_field);
}

QWidget *TestPosWheelGuard::control(const QString &kind) const
{
    if (kind == QLatin1String("combo"))
        return m_combo;
    if (kind == QLatin1String("spin"))
        return m_spin;
    return m_date;
}

// Every value is turned into text, so one comparison serves the three kinds.
QString TestPosWheelGuard::valueOf(const QString &kind) const
{
    if (kind == QLatin1String("combo"))
        return m_combo->currentText();
    if (kind == QLatin1String("spin"))
        return QString::number(m_spin->value());
    return m_date->date().toString(Qt::ISODate);
}

void TestPosWheelGuard::turnWheelOver(QWidget *widget)
{
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    // The deepest child at that point gets the event first, which may be an inner part of the
    // control, such as the editor of a spin box.
    QWidget *under = m_window->childAt(m_window->mapFromGlobal(global));
    QVERIFY(under);
    const QPointF local = under->mapFromGlobal(QPointF(global));
    // 120 units make one notch of a common wheel; the minus sign turns it down, towards higher
    // scroll values.
    QWheelEvent wheel(local,
                      QPointF(global),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify is called directly because sendEvent would clear the spontaneous flag set above.
    qApp->notify(under, &wheel);
}

void TestPosWheelGuard::wheelOverAControlScrollsThePage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("drop-down") << QStringLiteral("combo");
    QTest::addRow("spin box") << QStringLiteral("spin");
    QTest::addRow("date field") << QStringLiteral("date");
}

void TestPosWheelGuard::wheelOverAControlScrollsThePage()
{
    QFETCH(QString, kind);
    QWidget *guarded = control(kind);
    QScrollBar *bar = m_window->verticalScrollBar();
    const QString before = valueOf(kind);

    // Not focused: the value stays, the focus stays, the page scrolls.
    turnWheelOver(guarded);
    QCOMPARE(valueOf(kind), before);
    // Controls that take focus from the wheel would have pulled it away from the line field here.
    QCOMPARE(QApplication::focusWidget(), m_field);
    QVERIFY(bar->value() > 0);

    // Focused by the user: the wheel is its own.
    bar->setValue(0);
    guarded->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(guarded->hasFocus());
    turnWheelOver(guarded);
    // One notch is enough: the spin box goes from 50 to 49, say, while the page stays at the 0 set
    // before.
    QVERIFY(valueOf(kind) != before);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestPosWheelGuard)
#include "tst_poswheelguard.moc"
