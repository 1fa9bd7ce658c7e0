/*
 * Tests a still picture that PosFrozenBackdrop::freeze lays over a whole window. Each test with a
 * visible page builds its own Window, waits until it is exposed, freezes it, then changes text,
 * size or the backdrop itself and looks at what a grab of the window shows. The picture has to
 * keep the old page, leave holes for widgets named as live, and go away on a resize or a release.
 * The last test covers the calls that give back null.
 */
#include "shared/widgets/posfrozenbackdrop.h"
#include "testenvironment.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window with a label that changes and a button that stays live under the picture.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        label = new QLabel(QStringLiteral("قبل"), &widget);
        button = new QPushButton(QStringLiteral("زر"), &widget);
        layout->addWidget(label);
        layout->addWidget(button);
        widget.resize(400, 300);
        widget.show();
    }

    // Held by value and parent of the label and the button, so both pointers stay valid as long as
    // the Window does.
    QWidget widget;
    QLabel *label = nullptr;
    QPushButton *button = nullptr;
};

// QImage compares formats as well as pixels, so both sides of a comparison are brought to one
// format without alpha first.
QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPosFrozenBackdrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posfrozenbackdrop")); }
    void showsThePageWithWhatChangedLastAndHoldsIt();
    void liveWidgetsShowThroughAndPointerPasses();
    void goesWhenTheWindowIsResizedOrReleased();
    void nothingToFreezeBeforeTheWindowIsShown();
};

void TestPosFrozenBackdrop::showsThePageWithWhatChangedLastAndHoldsIt()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    QTest::qWait(20);
    // A change not painted yet is in the picture.
    window.label->setText(QStringLiteral("بعد"));
    const QImage page = rgb(window.widget.grab().toImage());
    // Declared after the window, so it is destroyed before it; otherwise the window would delete
    // its child and this pointer would delete it again. The label is passed, yet the picture
    // covers the whole window.
    std::unique_ptr<PosFrozenBackdrop> backdrop(PosFrozenBackdrop::freeze(window.label));
    QVERIFY(backdrop);
    QCOMPARE(backdrop->geometry(), window.widget.rect());
    QCOMPARE(rgb(backdrop->grab().toImage()), page);
    // Later changes of the page do not show through it.
    window.label->setText(QStringLiteral("ثالث"));
    QTest::qWait(20);
    QCOMPARE(rgb(backdrop->grab().toImage()), page);
    // Grabbing the window paints its children too, so equality here means the backdrop lies above
    // the changed label.
    QCOMPARE(rgb(window.widget.grab().toImage()), page);
}

void TestPosFrozenBackdrop::liveWidgetsShowThroughAndPointerPasses()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    QTest::qWait(20);
    std::unique_ptr<PosFrozenBackdrop> backdrop(
        PosFrozenBackdrop::freeze(&window.widget, {window.button}));
    QVERIFY(backdrop);
    const QRect button(window.button->mapTo(&window.widget, QPoint()), window.button->size());
    QVERIFY(!backdrop->mask().intersects(button));
    QVERIFY(backdrop->mask().contains(window.label->geometry().center()));
    QVERIFY(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The button's new look is painted through the hole; the label's is not.
    window.button->setText(QStringLiteral("زر آخر"));
    const QImage expected = rgb(window.button->grab().toImage());
    QTest::qWait(50);
    window.label->setText(QStringLiteral("بعد"));
    const QImage seen = rgb(window.widget.grab().toImage());
    QCOMPARE(seen.copy(button), expected);
    // An unfrozen window with the same new text shows how the label would look if the change came
    // through.
    Window reference;
    reference.label->setText(QStringLiteral("بعد"));
    QVERIFY(QTest::qWaitForWindowExposed(&reference.widget));
    QVERIFY(rgb(reference.widget.grab().toImage()).copy(window.label->geometry())
            != seen.copy(window.label->geometry()));
}

void TestPosFrozenBackdrop::goesWhenTheWindowIsResizedOrReleased()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    QTest::qWait(20);
    // A QPointer turns null when the backdrop deletes itself. Hiding is immediate, while the
    // deletion needs the event loop, which QTRY_VERIFY keeps running.
    QPointer<PosFrozenBackdrop> resized = PosFrozenBackdrop::freeze(&window.widget);
    QVERIFY(resized);
    window.widget.resize(500, 320);
    QVERIFY(resized->isHidden());
    QTRY_VERIFY(!resized);

    QPointer<PosFrozenBackdrop> released = PosFrozenBackdrop::freeze(&window.widget);
    QVERIFY(released);
    QCOMPARE(released->size(), QSize(500, 320));
    released->release();
    QVERIFY(released->isHidden());
    QTRY_VERIFY(!released);
}

void TestPosFrozenBackdrop::nothingToFreezeBeforeTheWindowIsShown()
{
    QWidget hidden;
    hidden.resize(200, 100);
    QVERIFY(!PosFrozenBackdrop::freeze(&hidden));
    QVERIFY(!PosFrozenBackdrop::freeze(nullptr));
}

QTEST_MAIN(TestPosFrozenBackdrop)
#include "tst_posfrozenbackdrop.moc"
