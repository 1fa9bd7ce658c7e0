#include "app/startuprefusal.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

// The dialog shown when the application will not start: shown at once, in the application's
// own event loop, and gone when the user closes it.
class TestStartupRefusal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_startuprefusal")); }
    void shownWithoutALoopOfItsOwn_data();
    void shownWithoutALoopOfItsOwn();
};

void TestStartupRefusal::shownWithoutALoopOfItsOwn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("already running") << StartupRefusal::alreadyRunningText();
    QTest::addRow("API host refused") << StartupRefusal::refusedApiHostText();
}

void TestStartupRefusal::shownWithoutALoopOfItsOwn()
{
    QFETCH(QString, text);
    // Returns at once: a dialog run by exec() would not return before it was closed.
    QPointer<QMessageBox> box = StartupRefusal::show(text, 3);
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), text);
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);

    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    // With the style's icon beside it, the right-to-left word was drawn past the left edge.
    QVERIFY(ok->icon().isNull());
    QVERIFY(ok->width() >= ok->fontMetrics().horizontalAdvance(ok->text()));
    ok->click();
    QTRY_VERIFY(box.isNull());
}

QTEST_MAIN(TestStartupRefusal)
#include "tst_startuprefusal.moc"
