/*
 * Checks how an empty-state widget picks a tiny, compact or full form from the size it is given,
 * and what that choice does to its circle, message, button and scale. Each test builds its own
 * widget, resizes it and reads currentLayout(), whose rectangles also supply the points to click.
 * The table-driven test and the scaling test never show the widget, so the layout has to follow
 * from size and settings alone. The click and fade tests do show it, because they depend on input
 * and on time.
 */
#include "shared/widgets/posemptystate.h"
#include "testenvironment.h"

#include <QTest>

using Form = PosEmptyState::Form;

namespace {

// Long enough to wrap in the narrow rows, so the check that the content stays inside its space has
// something to catch.
const QString longMessage = QStringLiteral(
    "ستظهر هنا فواتير الشراء التي تنتظر الاستلام من المورّدين، مع حالة كل فاتورة وتاريخها.");

} // namespace

class TestPosEmptyState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posemptystate")); }
    void formFromTheGivenSpace_data();
    void formFromTheGivenSpace();
    void buttonRunsTheAction();
    void fullFormScalesDownInANarrowSpace();
    void fadesInOnce();
};

// Qt Test runs the function of the same name once per row. Values are streamed in column order and
// must match the column types exactly.
void TestPosEmptyState::formFromTheGivenSpace_data()
{
    QTest::addColumn<QSize>("space");
    QTest::addColumn<bool>("forceCompact");
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<Form>("form");
    QTest::addColumn<int>("circle");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("button");

    QTest::addRow("low: tiny, title only")
        << QSize(400, 150) << false << true << Form::tiny << 36 << false << false;
    // The height of 300 would allow the full form; the width alone decides here. An action is set,
    // yet the compact form still leaves its button out.
    QTest::addRow("narrow: compact, never a button")
        << QSize(240, 300) << false << true << Form::compact << 48 << true << false;
    QTest::addRow("short: compact")
        << QSize(600, 200) << false << true << Form::compact << 48 << true << false;
    QTest::addRow("roomy: full with button")
        << QSize(800, 600) << false << true << Form::full << 88 << true << true;
    QTest::addRow("roomy, label without action: no button")
        << QSize(800, 600) << false << false << Form::full << 88 << true << false;
    QTest::addRow("forced compact")
        << QSize(800, 600) << true << true << Form::compact << 48 << true << false;
    // Forcing compact rules out the full form but does not guarantee the compact one: 159 of
    // height still falls to tiny.
    QTest::addRow("forced compact but low: tiny")
        << QSize(800, 159) << true << true << Form::tiny << 36 << false << false;
    // Both limits are inclusive, so exactly 260 by 220 is already full. The next row takes one
    // pixel of width away and gets compact, with height to spare.
    QTest::addRow("edges: 220 high, 260 wide is full")
        << QSize(260, 220) << false << true << Form::full << 88 << true << true;
    QTest::addRow("edges: 259 wide is compact")
        << QSize(259, 400) << false << true << Form::compact << 48 << true << false;
}

void TestPosEmptyState::formFromTheGivenSpace()
{
    QFETCH(QSize, space);
    QFETCH(bool, forceCompact);
    QFETCH(bool, withAction);
    QFETCH(Form, form);
    QFETCH(int, circle);
    QFETCH(bool, message);
    QFETCH(bool, button);

    PosEmptyState state(QStringLiteral("inbox"),
                        QStringLiteral("لا توجد فواتير"),
                        longMessage,
                        QColor(0x0B, 0x6E, 0x4F));
    state.setCompact(forceCompact);
    // The label alone must not produce a button: without a callback there would be nothing for it
    // to run.
    if (withAction)
        state.setAction(QStringLiteral("تحديث"), this, [] {});
    else
        state.setActionLabel(QStringLiteral("تحديث"));
    state.resize(space);
    const PosEmptyState::Layout layout = state.currentLayout();
    QCOMPARE(layout.form, form);
    QCOMPARE(layout.circle, circle);
    QCOMPARE(layout.message, message);
    QCOMPARE(layout.button, button);
    // A limit set by the form, not a count of wrapped lines: the same message gives 8 at 260 wide
    // and at 800 wide.
    QCOMPARE(layout.messageLines, form == Form::full ? 8 : form == Form::compact ? 4 : 0);
    // The content always stays inside the space it was given.
    const QRectF drawn(layout.content.topLeft(), layout.content.size() * layout.scale);
    // The top left is already in widget coordinates, so only the size is multiplied by the scale.
    QVERIFY2(QRectF(QPointF(), QSizeF(space)).contains(drawn),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())));
}

void TestPosEmptyState::buttonRunsTheAction()
{
    PosEmptyState state(QStringLiteral("inbox"),
                        QStringLiteral("لا توجد فواتير"),
                        longMessage,
                        QColor(0x0B, 0x6E, 0x4F));
    int runs = 0;
    state.setAction(QStringLiteral("تحديث"), this, [&runs] { ++runs; });
    state.resize(800, 600);
    state.show();
    const PosEmptyState::Layout layout = state.currentLayout();
    QVERIFY(layout.button);
    // Outside the button nothing happens; on it the action runs once.
    QTest::mouseClick(&state, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(runs, 0);
    QTest::mouseClick(&state, Qt::LeftButton, {}, layout.buttonRect.center().toPoint());
    QCOMPARE(runs, 1);

    // Shrunk to the compact form the button is gone, and so is its click.
    state.resize(240, 300);
    QTest::mouseClick(&state, Qt::LeftButton, {}, layout.buttonRect.center().toPoint());
    QCOMPARE(runs, 1);
}

void TestPosEmptyState::fullFormScalesDownInANarrowSpace()
{
    PosEmptyState state(QStringLiteral("inbox"),
                        QStringLiteral("لا توجد فواتير"),
                        longMessage,
                        QColor(0x0B, 0x6E, 0x4F));
    // 300 by 500 passes both limits of the full form, so the content shrinks to 252 / 360 = 0.7
    // rather than changing form.
    state.resize(300, 500);
    PosEmptyState::Layout layout = state.currentLayout();
    QCOMPARE(layout.form, Form::full);
    // 360 of content in 300 − 2 × 24 of room.
    QCOMPARE(layout.content.width(), 360.0);
    QVERIFY(qAbs(layout.scale - 252.0 / 360.0) < 1e-9);

    // Never scaled up.
    state.resize(1600, 1200);
    layout = state.currentLayout();
    QCOMPARE(layout.scale, 1.0);
    // At scale 1 the content rectangle is also the drawn one, so its centre must be half of 1600.
    QVERIFY(qAbs(layout.content.center().x() - 800) < 1e-9);
}

void TestPosEmptyState::fadesInOnce()
{
    PosEmptyState state(QStringLiteral("inbox"),
                        QStringLiteral("لا توجد فواتير"),
                        longMessage,
                        QColor(0x0B, 0x6E, 0x4F));
    state.resize(800, 600);
    QCOMPARE(state.contentOpacity(), 0.0);
    state.show();
    QTest::qWait(100);
    // Sampled once in mid-fade: a jump straight to 1 fails here as surely as a fade that never
    // starts.
    const qreal early = state.contentOpacity();
    QVERIFY2(early > 0 && early < 1, qPrintable(QString::number(early)));
    QTRY_COMPARE_WITH_TIMEOUT(state.contentOpacity(), 1.0, 1500);

    // New texts or a new showing do not fade again.
    state.setTitle(QStringLiteral("تعذر تحميل الفواتير"));
    state.hide();
    state.show();
    // Compared without waiting, since a restarted fade would soon reach 1 again and go unnoticed.
    QCOMPARE(state.contentOpacity(), 1.0);
}

// The class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestPosEmptyState)
#include "tst_posemptystate.moc"
