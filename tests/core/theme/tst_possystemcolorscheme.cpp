/*
 * Checks how a light or dark mode is read from an override word, a portal reply, a Windows setting
 * and the desktop's palette, and which of them wins. The parsers run over tables of input and
 * expected mode, where an empty optional means the input says nothing. The portal test talks to
 * FakePortalSettings over a private bus started in initTestCase and stopped in cleanupTestCase. If
 * m_busAddress is still empty when that test begins, it is skipped and the others run as usual.
 */
#include "core/theme/posportalcolorscheme.h"
#include "core/theme/possystemcolorscheme.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using Mode = PosTheme::Mode;
// Lets an optional mode be a column of the data tables, whose cells are found by meta type.
Q_DECLARE_METATYPE(std::optional<PosTheme::Mode>)

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Adds the layers from the inside out: wrapped(2u, 2) is a variant that holds a variant that holds
// 2. With zero times the value comes back bare.
QVariant wrapped(const QVariant &value, int times)
{
    QVariant result = value;
    for (int i = 0; i < times; ++i)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

} // namespace

// A desktop portal of the first version: Read only, the value wrapped twice.
class FakePortalSettings : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;
    // Counts calls for any key, not only for the colour scheme.
    int reads = 0;

public slots:
    // The returned QDBusVariant is the outer layer and wrapped() adds the inner one, which makes
    // the two.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        if (group == QLatin1String("org.freedesktop.appearance")
            && key == QLatin1String("color-scheme"))
            return QDBusVariant(wrapped(QVariant(scheme), 1));
        return QDBusVariant(wrapped(QVariant(0u), 1));
    }
};

class TestPosSystemColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void overrideNames_data();
    void overrideNames();
    void portalValues_data();
    void portalValues();
    void windowsSetting_data();
    void windowsSetting();
    void overrideBeatsTheDesktopAndNotifiesOnlyOnChange();
    void followsThePortalWithoutBlocking();

private:
    // Stays null when no dbus-daemon is installed, so cleanup has to test it.
    std::unique_ptr<QProcess> m_bus;
    QString m_busAddress;
};

void TestPosSystemColorScheme::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_possystemcolorscheme"));
    qunsetenv("LUNETH_COLOR_SCHEME");
    // A bus of our own, so the test neither needs nor touches the user's desktop session.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    m_bus = std::make_unique<QProcess>();
    // With --nofork the daemon remains our child process, so terminate() in the cleanup reaches
    // it. The address goes to standard output, where readLine() picks it up.
    m_bus->start(daemon,
                 {QStringLiteral("--session"),
                  QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(5000) || !m_bus->waitForReadyRead(5000))
        return;
    // The line ends in a newline, which is no part of the address.
    m_busAddress = QString::fromLatin1(m_bus->readLine()).trimmed();
}

void TestPosSystemColorScheme::cleanupTestCase()
{
    if (m_bus) {
        m_bus->terminate();
        m_bus->waitForFinished(3000);
    }
}

void TestPosSystemColorScheme::overrideNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::optional<Mode>>("mode");
    QTest::addRow("dark") << QStringLiteral("dark") << std::optional(Mode::dark);
    QTest::addRow("light, any case and spaces")
        << QStringLiteral(" Light ") << std::optional(Mode::light);
    QTest::addRow("unset") << QString() << std::optional<Mode>();
    // A word that names no mode counts the same as no override.
    QTest::addRow("unknown word") << QStringLiteral("system") << std::optional<Mode>();
}

void TestPosSystemColorScheme::overrideNames()
{
    QFETCH(QString, value);
    QFETCH(std::optional<Mode>, mode);
    QCOMPARE(PosSystemColorScheme::parseOverride(value), mode);
}

void TestPosSystemColorScheme::portalValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<Mode>>("mode");
    QTest::addRow("prefers dark, as ReadOne sends it")
        << wrapped(QVariant(1u), 1) << std::optional(Mode::dark);
    QTest::addRow("prefers light, as Read sends it")
        << wrapped(QVariant(2u), 2) << std::optional(Mode::light);
    QTest::addRow("bare number") << QVariant(1u) << std::optional(Mode::dark);
    QTest::addRow("signed number") << wrapped(QVariant(int(2)), 1) << std::optional(Mode::light);
    QTest::addRow("no preference") << wrapped(QVariant(0u), 2) << std::optional<Mode>();
    QTest::addRow("unknown number") << wrapped(QVariant(7u), 1) << std::optional<Mode>();
    // Text is refused here even when it spells a number, unlike the Windows setting, where "0" as
    // text means dark.
    QTest::addRow("text") << wrapped(QVariant(QStringLiteral("1")), 1) << std::optional<Mode>();
    QTest::addRow("nothing") << QVariant() << std::optional<Mode>();
}

void TestPosSystemColorScheme::portalValues()
{
    QFETCH(QVariant, value);
    QFETCH(std::optional<Mode>, mode);
    QCOMPARE(PosPortalColorScheme::parsePortalValue(value), mode);
}

void TestPosSystemColorScheme::windowsSetting_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<Mode>>("mode");
    QTest::addRow("apps dark") << QVariant(0) << std::optional(Mode::dark);
    QTest::addRow("apps light") << QVariant(1) << std::optional(Mode::light);
    QTest::addRow("as text from the registry")
        << QVariant(QStringLiteral("0")) << std::optional(Mode::dark);
    QTest::addRow("missing") << QVariant() << std::optional<Mode>();
}

void TestPosSystemColorScheme::windowsSetting()
{
    QFETCH(QVariant, value);
    QFETCH(std::optional<Mode>, mode);
    QCOMPARE(PosSystemColorScheme::parseAppsUseLightTheme(value), mode);
}

void TestPosSystemColorScheme::overrideBeatsTheDesktopAndNotifiesOnlyOnChange()
{
    PosSystemColorScheme scheme;
    QSignalSpy changed(&scheme, &PosSystemColorScheme::changed);
    // Window 0x20 under text 0xEE: the background is darker than the text, so the palette reads as
    // dark. A new scheme starts light, which makes this the first change.
    QPalette darkDesktop;
    darkDesktop.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    darkDesktop.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    scheme.setFallbackPalette(darkDesktop);
    QCOMPARE(scheme.mode(), Mode::dark);
    QCOMPARE(changed.count(), 1);

    scheme.setOverride(Mode::light);
    QCOMPARE(scheme.mode(), Mode::light);
    // Repeating the same override changes nothing, so the count is 2: one for the palette, one for
    // the first override.
    scheme.setOverride(Mode::light);
    QCOMPARE(changed.count(), 2);

    scheme.setOverride(std::nullopt);
    QCOMPARE(scheme.mode(), Mode::dark);
    QCOMPARE(changed.count(), 3);
}

void TestPosSystemColorScheme::followsThePortalWithoutBlocking()
{
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not available");
    // Two named connections to one bus, so that messages pass through the daemon as they would
    // between two programs.
    QDBusConnection portalSide
        = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("portal"));
    QDBusConnection appSide = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("app"));
    QVERIFY(portalSide.isConnected());
    QVERIFY(appSide.isConnected());
    FakePortalSettings portal;
    portal.scheme = 1;
    // The object is there before the service name is claimed, so nobody can find the name with
    // nothing behind it.
    QVERIFY(portalSide.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
    QVERIFY(portalSide.registerService(portalService));

    PosSystemColorScheme scheme;
    scheme.setSource(std::make_unique<PosPortalColorScheme>(appSide, portalService));
    QSignalSpy changed(&scheme, &PosSystemColorScheme::changed);
    // The fake portal lives in this same thread and can answer only once the event loop turns, so
    // start() must return without waiting for it.
    scheme.start();
    // The answer comes later, through the event loop.
    QCOMPARE(scheme.mode(), Mode::light);
    QTRY_COMPARE(scheme.mode(), Mode::dark);
    // ReadOne is unknown to this portal, so the first version's Read answered.
    QCOMPARE(portal.reads, 1);
    QCOMPARE(changed.count(), 1);

    const auto announce = [&portalSide](const QString &key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(
            portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(QVariant(value)));
        QVERIFY(portalSide.send(signal));
    };
    announce(QStringLiteral("accent-color"), 2);
    announce(QStringLiteral("color-scheme"), 2);
    // Value 2 under color-scheme means light, which takes the mode from dark to light, the second
    // change.
    QTRY_COMPARE(scheme.mode(), Mode::light);
    QCOMPARE(changed.count(), 2);

    portalSide.unregisterService(portalService);
    // Qt keeps a named connection until it is dropped by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}

QTEST_GUILESS_MAIN(TestPosSystemColorScheme)
#include "tst_possystemcolorscheme.moc"
