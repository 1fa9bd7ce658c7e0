#include "core/utils/openexternalurl.h"

#include <QSignalSpy>
#include <QTest>

class TestOpenExternalUrl : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function. The installed lambdas capture that function's
    // locals by reference, so they must not stay in place once it has returned.
    void cleanup() { PosExternalUrl::setOpenersForTesting({}, {}); }
    void blankLinkStartsNothing();
    void linkReachesOpenerAsOneArgument();
    void fallsBackToLauncher();
    void resultDroppedWithContext();
};

namespace {

struct Outcome
{
    bool called = false;
    bool opened = false;
};

Outcome openAndWait(const QString &link)
{
    Outcome outcome;
    // Declared after outcome, so it is destroyed first; a result that comes after the timeout is
    // then dropped with its context instead of writing to a dead local.
    QObject context;
    openExternalUrl(link, &context, [&outcome](bool opened) {
        outcome.called = true;
        outcome.opened = opened;
    });
    if (!QTest::qWaitFor([&outcome] { return outcome.called; }, 1000))
        qWarning("the result never came");
    return outcome;
}

} // namespace

void TestOpenExternalUrl::blankLinkStartsNothing()
{
    int starts = 0;
    // The comma operator counts the call and then yields true, so a wrongly started opener would
    // also show up as opened.
    PosExternalUrl::setOpenersForTesting([&](const QString &) { return ++starts, true; },
                                         [&](const QString &) { return ++starts, true; });
    const Outcome outcome = openAndWait(QStringLiteral("   "));
    QVERIFY(outcome.called);
    QVERIFY(!outcome.opened);
    QCOMPARE(starts, 0);
}

void TestOpenExternalUrl::linkReachesOpenerAsOneArgument()
{
    QStringList seen;
    PosExternalUrl::setOpenersForTesting([&](const QString &link) { return seen << link, true; },
                                         [&](const QString &) { return false; });
    // The outer spaces are trimmed, while &, | and ^, which a command shell would interpret, must
    // arrive unchanged in a single string.
    const Outcome outcome = openAndWait(QStringLiteral("  https://example.com/?a=1&b=2|x^y "));
    QVERIFY(outcome.opened);
    QCOMPARE(seen, QStringList{QStringLiteral("https://example.com/?a=1&b=2|x^y")});
}

void TestOpenExternalUrl::fallsBackToLauncher()
{
    QStringList launched;
    PosExternalUrl::setOpenersForTesting(
        [](const QString &) { return false; },
        [&](const QString &link) { return launched << link, true; });
    QVERIFY(openAndWait(QStringLiteral("tel:+9647700000000")).opened);
    QCOMPARE(launched, QStringList{QStringLiteral("tel:+9647700000000")});

    PosExternalUrl::setOpenersForTesting([](const QString &) { return false; },
                                         [](const QString &) { return false; });
    QVERIFY(!openAndWait(QStringLiteral("mailto:a@b.c")).opened);
}

void TestOpenExternalUrl::resultDroppedWithContext()
{
    PosExternalUrl::setOpenersForTesting([](const QString &) { return true; }, {});
    bool called = false;
    auto *context = new QObject;
    openExternalUrl(QStringLiteral("https://example.com"), context, [&](bool) { called = true; });
    // Deleting the context straight after the call requires the result to be delivered later: a
    // callback run inside openExternalUrl would already have set called.
    delete context;
    QTest::qWait(20);
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestOpenExternalUrl)
#include "tst_openexternalurl.moc"
