#include "app/posinstancebell.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A refused second start rings the copy that holds the data folder, and only that one.
class TestPosInstanceBell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posinstancebell")); }

    void ringReachesTheHolderOfTheFolder()
    {
        QTemporaryDir folder;
        QTemporaryDir other;
        QVERIFY(PosInstanceBell::channelName(folder.path())
                != PosInstanceBell::channelName(other.path()));
        // The same folder written another way is the same channel.
        QCOMPARE(PosInstanceBell::channelName(folder.path() + QStringLiteral("/.")),
                 PosInstanceBell::channelName(folder.path()));

        // Nobody holds it yet: nobody answers.
        QVERIFY(!PosInstanceBell::ring(folder.path(), 200));

        PosInstanceBell holder(folder.path());
        QVERIFY(holder.listen());
        QSignalSpy rung(&holder, &PosInstanceBell::rung);
        QVERIFY(!PosInstanceBell::ring(other.path(), 200));
        QVERIFY(PosInstanceBell::ring(folder.path()));
        QVERIFY(rung.wait(2000));
        QCOMPARE(rung.count(), 1);
    }

    void holderAfterADeadOneStillListens()
    {
        QTemporaryDir folder;
        {
            PosInstanceBell first(folder.path());
            QVERIFY(first.listen());
        }
        PosInstanceBell next(folder.path());
        QVERIFY(next.listen());
        QSignalSpy rung(&next, &PosInstanceBell::rung);
        QVERIFY(PosInstanceBell::ring(folder.path()));
        QVERIFY(rung.wait(2000));
    }
};

QTEST_GUILESS_MAIN(TestPosInstanceBell)
#include "tst_posinstancebell.moc"
