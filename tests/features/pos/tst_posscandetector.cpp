#include "features/pos/posscandetector.h"

#include <QKeyEvent>
#include <QTest>

class TestPosScanDetector : public QObject
{
    Q_OBJECT

private slots:
    void scans_data();
    void scans();
    void ignoresReleasesAndRepeats();
    void everyKeyDownCountsForTheGap();
    void keysAreTimedByWhenTheyWerePressed_data();
    void keysAreTimedByWhenTheyWerePressed();
};

namespace {

struct Typist
{
    qint64 now = 5000;
    PosScanDetector detector{[this] { return now; }};

    std::optional<QString> key(int key,
                               const QString &text,
                               qint64 after,
                               QEvent::Type type = QEvent::KeyPress,
                               bool repeat = false)
    {
        now += after;
        const QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        return detector.feed(event);
    }

    std::optional<QString>
    typeThenEnter(const QString &text, qint64 gap, qint64 enterGap, int enterKey)
    {
        for (const QChar c : text)
            key(Qt::Key_A, QString(c), gap);
        return key(enterKey, QStringLiteral("\r"), enterGap);
    }
};

} // namespace

void TestPosScanDetector::scans_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("gap");
    QTest::addColumn<qint64>("enterGap");
    QTest::addColumn<int>("enterKey");
    QTest::addColumn<QString>("scanned"); // empty: not a scan

    QTest::addRow("13 digits at 10 ms")
        << "6291041500213" << 10ll << 10ll << int(Qt::Key_Return) << "6291041500213";
    QTest::addRow("keypad Enter") << "12345" << 10ll << 10ll << int(Qt::Key_Enter) << "12345";
    QTest::addRow("by hand at 200 ms")
        << "6291041500213" << 200ll << 200ll << int(Qt::Key_Return) << "";
    QTest::addRow("3 characters are not a scan")
        << "123" << 10ll << 10ll << int(Qt::Key_Return) << "";
    QTest::addRow("4 characters are") << "1234" << 10ll << 10ll << int(Qt::Key_Return) << "1234";
    QTest::addRow("exactly 80 ms keeps the buffer")
        << "1234" << 80ll << 80ll << int(Qt::Key_Return) << "1234";
    QTest::addRow("81 ms empties it") << "1234" << 81ll << 81ll << int(Qt::Key_Return) << "";
    QTest::addRow("a slow Enter after a fast code")
        << "1234" << 10ll << 81ll << int(Qt::Key_Return) << "";
}

void TestPosScanDetector::scans()
{
    QFETCH(QString, code);
    QFETCH(qint64, gap);
    QFETCH(qint64, enterGap);
    QFETCH(int, enterKey);
    QFETCH(QString, scanned);

    Typist typist;
    const std::optional<QString> result = typist.typeThenEnter(code, gap, enterGap, enterKey);
    QCOMPARE(result.value_or(QString()), scanned);
    if (result) {
        QCOMPARE(typist.detector.buffer(), QString()); // emptied by the scan
    } else if (gap <= PosScanDetector::maxGapMs && enterGap <= PosScanDetector::maxGapMs) {
        QCOMPARE(typist.detector.buffer(), code); // a short buffer stays for the next key
    }
}

void TestPosScanDetector::ignoresReleasesAndRepeats()
{
    Typist typist;
    typist.key(Qt::Key_1, QStringLiteral("1"), 0);
    // A release or an auto-repeat long after changes nothing: neither the buffer nor the time.
    typist.key(Qt::Key_1, QStringLiteral("1"), 500, QEvent::KeyRelease);
    typist.key(Qt::Key_2, QStringLiteral("2"), 0, QEvent::KeyPress, true);
    QCOMPARE(typist.detector.buffer(), QStringLiteral("1"));
    QCOMPARE(*typist.detector.lastKeyAt(), 5000);
    // Control characters are not part of a code.
    typist.now = 5000;
    typist.key(Qt::Key_Backspace, QStringLiteral("\b"), 5);
    typist.key(Qt::Key_Tab, QStringLiteral("\t"), 5);
    QCOMPARE(typist.detector.buffer(), QStringLiteral("1"));
}

void TestPosScanDetector::everyKeyDownCountsForTheGap()
{
    // A modifier or an F-key pressed in between keeps a scan's rhythm going, and its pause
    // breaks it like any key.
    Typist typist;
    typist.key(Qt::Key_1, QStringLiteral("1"), 0);
    typist.key(Qt::Key_2, QStringLiteral("2"), 50);
    typist.key(Qt::Key_Shift, QString(), 50);
    typist.key(Qt::Key_3, QStringLiteral("3"), 50);
    typist.key(Qt::Key_4, QStringLiteral("4"), 50);
    QCOMPARE(typist.key(Qt::Key_Return, QStringLiteral("\r"), 50),
             std::optional<QString>(QStringLiteral("1234")));
}

void TestPosScanDetector::keysAreTimedByWhenTheyWerePressed_data()
{
    // Each key: its time as the window system stamped it (0: none, a key made in code) and
    // how long it waited for the event loop after the key before it.
    QTest::addColumn<QList<qint64>>("stamps");
    QTest::addColumn<QList<qint64>>("waits");
    QTest::addColumn<QString>("scanned"); // empty: not a scan

    // 13 digits and Enter, pressed 10 ms apart.
    QList<qint64> pressed;
    for (int i = 0; i <= 13; ++i)
        pressed.append(700'000 + 10 * i);
    QList<qint64> quick(14, 1);
    QList<qint64> heldAfterSix = quick;
    heldAfterSix[6] = 300;
    QTest::addRow("a scan queued behind a held event loop")
        << pressed << heldAfterSix << "6291041500213";
    QTest::addRow("handled at once") << pressed << quick << "6291041500213";

    // A person's keys, 200 ms apart, stay apart even when they are handled together.
    QList<qint64> byHand;
    for (int i = 0; i <= 13; ++i)
        byHand.append(700'000 + 200 * i);
    QTest::addRow("typed by hand, handled at once") << byHand << quick << "";

    // The window system's clock wrapped between two keys: no pause can be told.
    QList<qint64> wrapped = pressed;
    for (int i = 10; i <= 13; ++i)
        wrapped[i] = 5 + i;
    QTest::addRow("a time that goes back") << wrapped << quick << "";

    // Times of two kinds are not compared: the key made in code starts a new buffer.
    QList<qint64> mixed = pressed;
    mixed[9] = 0;
    QTest::addRow("a key without a time in a stamped scan") << mixed << quick << "";
}

void TestPosScanDetector::keysAreTimedByWhenTheyWerePressed()
{
    QFETCH(QList<qint64>, stamps);
    QFETCH(QList<qint64>, waits);
    QFETCH(QString, scanned);

    const QString code = QStringLiteral("6291041500213");
    Typist typist;
    std::optional<QString> result;
    for (int i = 0; i < stamps.size(); ++i) {
        typist.now += waits.at(i);
        const bool enter = i == code.size();
        QKeyEvent event(QEvent::KeyPress,
                        enter ? Qt::Key_Return : Qt::Key_0 + code.at(i).digitValue(),
                        Qt::NoModifier,
                        enter ? QStringLiteral("\r") : QString(code.at(i)));
        event.setTimestamp(quint64(stamps.at(i)));
        result = typist.detector.feed(event);
    }
    QCOMPARE(result.value_or(QString()), scanned);
}

QTEST_GUILESS_MAIN(TestPosScanDetector)
#include "tst_posscandetector.moc"
