// Windows only: the colour scheme read from a registry key of the test's own and followed while
// the key changes, as Windows changes AppsUseLightTheme when the user switches modes.
#include "core/theme/posregistrycolorscheme.h"
#include "core/theme/possystemcolorscheme.h"
#include "testenvironment.h"

#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <windows.h>

#include <memory>
#include <optional>

using Mode = PosTheme::Mode;

namespace {

const QString testKey = QStringLiteral("Software\\LunethTests\\Personalize");

bool setLightTheme(std::optional<DWORD> value)
{
    HKEY key = nullptr;
    const std::wstring path = testKey.toStdWString();
    if (RegCreateKeyExW(
            HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    LSTATUS status = ERROR_SUCCESS;
    if (value)
        status = RegSetValueExW(key,
                                L"AppsUseLightTheme",
                                0,
                                REG_DWORD,
                                reinterpret_cast<const BYTE *>(&*value),
                                sizeof(DWORD));
    else
        RegDeleteValueW(key, L"AppsUseLightTheme");
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

QPalette lightDesktop()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

} // namespace

class TestPosRegistryColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheSettingWhileItChanges();
    void aMissingValueLeavesTheDesktopsPalette();
};

void TestPosRegistryColorScheme::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posregistrycolorscheme"));
    qunsetenv("LUNETH_COLOR_SCHEME");
}

void TestPosRegistryColorScheme::cleanupTestCase()
{
    const std::wstring path = QStringLiteral("Software\\LunethTests").toStdWString();
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

void TestPosRegistryColorScheme::followsTheSettingWhileItChanges()
{
    QVERIFY(setLightTheme(0));
    PosSystemColorScheme scheme;
    scheme.setFallbackPalette(lightDesktop());
    scheme.setSource(std::make_unique<PosRegistryColorScheme>(testKey));
    QSignalSpy changed(&scheme, &PosSystemColorScheme::changed);
    scheme.start();
    // Read at once: the first frame after start already has the user's mode.
    QCOMPARE(scheme.mode(), Mode::dark);
    QCOMPARE(changed.count(), 1);

    // Each change arrives through the event loop, without polling, again and again.
    QVERIFY(setLightTheme(1));
    QTRY_COMPARE(scheme.mode(), Mode::light);
    QVERIFY(setLightTheme(0));
    QTRY_COMPARE(scheme.mode(), Mode::dark);
    QCOMPARE(changed.count(), 3);

    // An override still wins, and the setting holds again once it is lifted.
    scheme.setOverride(Mode::light);
    QCOMPARE(scheme.mode(), Mode::light);
    scheme.setOverride(std::nullopt);
    QCOMPARE(scheme.mode(), Mode::dark);
}

void TestPosRegistryColorScheme::aMissingValueLeavesTheDesktopsPalette()
{
    QVERIFY(setLightTheme(std::nullopt));
    PosSystemColorScheme scheme;
    scheme.setFallbackPalette(lightDesktop());
    scheme.setSource(std::make_unique<PosRegistryColorScheme>(testKey));
    scheme.start();
    QCOMPARE(scheme.mode(), Mode::light);
    // A key that does not exist at all says nothing either.
    PosSystemColorScheme none;
    none.setFallbackPalette(lightDesktop());
    none.setSource(
        std::make_unique<PosRegistryColorScheme>(QStringLiteral("Software\\LunethTests\\None")));
    none.start();
    QCOMPARE(none.mode(), Mode::light);
}

QTEST_MAIN(TestPosRegistryColorScheme)
#include "tst_posregistrycolorscheme.moc"
