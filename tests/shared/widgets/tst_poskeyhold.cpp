#include "shared/widgets/poskeyhold.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// Keys typed while a page is still being made: held in their order and handed to the field
// that has the focus at the release, also when the field takes the focus before it.
class TestPosKeyHold : public QObject
{
    Q_OBJECT

private slots:
    void keysAfterTheFocusWaitBehindTheHeldOnes();
};

void TestPosKeyHold::keysAfterTheFocusWaitBehindTheHeldOnes()
{
    QWidget window;
    auto *field = new QLineEdit;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(field);
    field->setFocusPolicy(Qt::StrongFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->clearFocus(); // nothing has the focus: the page is not made yet
    QVERIFY(!window.focusWidget());

    // As the keyboard sends them: to the window, which hands them to its focus widget.
    const auto type = [&window](const char *keys) {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(window.windowHandle(), *key);
    };
    PosKeyHold hold(&window);
    hold.hold();
    type("629");
    QCOMPARE(field->text(), QString());
    // The page's last step gives the field the focus before the keys are released; the end
    // of the scan comes in between.
    field->setFocus();
    type("104");
    QCOMPARE(field->text(), QString());
    hold.release();
    QCOMPARE(field->text(), QStringLiteral("629104"));
    // Once released, keys go straight to the field.
    type("15");
    QCOMPARE(field->text(), QStringLiteral("62910415"));
}

QTEST_MAIN(TestPosKeyHold)
#include "tst_poskeyhold.moc"
