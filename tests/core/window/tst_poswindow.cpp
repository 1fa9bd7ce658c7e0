#include "core/window/poswindow.h"
#include "testenvironment.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

using Places = PosWindow::IconPlaces;
Q_DECLARE_METATYPE(PosDisplayLayout)

namespace {

// Primary 1920 × 1080 with a 40 px task bar at the bottom; a second display to its right,
// 1280 × 1024, with its task bar on the left edge.
PosDisplayLayout twoDisplays(QPoint cursor)
{
    const PosDisplay primary{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    const PosDisplay second{QRect(1920, 0, 1280, 1024), QRect(1980, 0, 1220, 1024)};
    return {primary, {primary, second}, cursor};
}

QByteArray packagedIcon()
{
    QFile file(QStringLiteral(":/assets/images/app_icon.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sizes a widget is given, in order.
class SizeLog : public QObject
{
public:
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QWidget *>(watched)->size());
        return false;
    }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestPosWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_poswindow")); }
    void init();
    void cleanup();

    void centresOnTheDisplayUnderTheCursor_data();
    void centresOnTheDisplayUnderTheCursor();
    void startupLeavesFullScreenForTheCompactShape();
    void switchesBetweenCompactAndWorkspace();
    void workspaceCannotShrinkBelowItsMinimum();
    void workspaceFillsTheScreenWhereNothingMaximises();

    void iconSearchOrder_data();
    void iconSearchOrder();
    void iconIsWrittenToTempOnceAndRetriedAfterAFailure();

private:
    std::unique_ptr<QTemporaryDir> m_places;
};

void TestPosWindow::init()
{
    // The mode switches set the icon too: keep its copy out of the real temporary folder.
    m_places = std::make_unique<QTemporaryDir>();
    PosWindow::setIconPlacesForTesting(
        Places{m_places->path(), m_places->path(), m_places->path()});
}

void TestPosWindow::cleanup()
{
    PosWindow::setDisplayLayoutSourceForTesting({});
    PosWindow::setIconPlacesForTesting(std::nullopt);
    PosWindow::forgetAppliedIconForTesting();
}

void TestPosWindow::centresOnTheDisplayUnderTheCursor_data()
{
    QTest::addColumn<PosDisplayLayout>("layout");
    QTest::addColumn<QPoint>("origin");
    // x = visible x + visible width / 2 − 240; y = visible y + visible height / 2 − 320.
    QTest::addRow("cursor on the primary") << twoDisplays({500, 500}) << QPoint(720, 200);
    QTest::addRow("cursor on the second display") << twoDisplays({2500, 300}) << QPoint(2350, 192);
    QTest::addRow("cursor on the second display's task bar")
        << twoDisplays({1930, 300}) << QPoint(2350, 192);
    QTest::addRow("left edge belongs to the display")
        << twoDisplays({1920, 0}) << QPoint(2350, 192);
    QTest::addRow("bottom edge does not") << twoDisplays({2500, 1024}) << QPoint(720, 200);
    QTest::addRow("cursor outside every display") << twoDisplays({-50, -50}) << QPoint(720, 200);

    const PosDisplay left{QRect(-1600, 100, 1600, 900), QRect()};
    const PosDisplay primary{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    QTest::addRow("display left of the primary, no work area reported")
        << PosDisplayLayout{primary, {primary, left}, QPoint(-10, 500)} << QPoint(-1040, 230);
    QTest::addRow("odd sizes round to the nearest pixel")
        << PosDisplayLayout{PosDisplay{QRect(0, 0, 1365, 767), QRect()}, {}, QPoint()}
        << QPoint(443, 64);
}

void TestPosWindow::centresOnTheDisplayUnderTheCursor()
{
    QFETCH(PosDisplayLayout, layout);
    QFETCH(QPoint, origin);
    QCOMPARE(PosWindow::centredOrigin(PosWindow::compactSize, layout), std::optional(origin));
    QCOMPARE(PosWindow::centredOrigin(PosWindow::compactSize, PosDisplayLayout{}), std::nullopt);
}

void TestPosWindow::startupLeavesFullScreenForTheCompactShape()
{
    PosWindow::setDisplayLayoutSourceForTesting([] { return twoDisplays({2500, 300}); });
    QWidget window;
    window.setWindowState(Qt::WindowFullScreen | Qt::WindowMaximized);
    window.resize(1400, 900);
    PosWindow::applyStartupOptions(&window);
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QCOMPARE(window.size(), QSize(480, 640));
    QCOMPARE(window.minimumSize(), QSize(480, 640));
    QCOMPARE(window.maximumSize(), QSize(480, 640));
    QCOMPARE(window.geometry().topLeft(), QPoint(2350, 192)); // the client area, not the frame
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.windowType(), Qt::Window); // a tool window would leave the task bar
    // Opaque: a translucent window shows black wherever a page paints no background.
    QVERIFY(!window.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window.windowTitle(), QStringLiteral("لونيث للكاشير"));
}

void TestPosWindow::switchesBetweenCompactAndWorkspace()
{
    PosWindow::setDisplayLayoutSourceForTesting([] { return twoDisplays({2500, 300}); });
    QWidget window;
    PosWindow::applyStartupOptions(&window);
    PosWindow::showCompactAuth(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QWindow *native = window.windowHandle();
    const WId nativeId = window.winId();

    PosWindow::showWorkspace(&window);
    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximized());
    // The same native window takes its new frame: a window made again shows black on X until
    // its first paint, right after the sign-in.
    QCOMPARE(window.windowHandle(), native);
    QCOMPARE(window.winId(), nativeId);
    QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(window.maximumSize(), QSize(10000, 10000));
    // Once the window is maximised.
    QTRY_COMPARE(window.minimumSize(), QSize(1100, 700));

    // Back to the lock screen: un-maximised, fixed again and centred again, still shown.
    PosWindow::showCompactAuth(&window);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMaximized());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(window.size(), QSize(480, 640));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.geometry().topLeft(), QPoint(2350, 192)); // the client area, not the frame

    // Running a mode twice (the gate and the lock screen both start it) changes nothing.
    PosWindow::showCompactAuth(&window);
    QCOMPARE(window.size(), QSize(480, 640));
    QVERIFY(window.isVisible());
}

void TestPosWindow::workspaceCannotShrinkBelowItsMinimum()
{
    QWidget window;
    PosWindow::showWorkspace(&window);
    window.showNormal();
    window.resize(800, 600);
    QCOMPARE(window.size(), QSize(1100, 700));
}

void TestPosWindow::workspaceFillsTheScreenWhereNothingMaximises()
{
    // A bare X server (no window manager) ignores the request to maximise; the offscreen
    // platform honours it, so there is nothing to see there.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server without a window manager");
    QWidget window;
    PosWindow::applyStartupOptions(&window);
    PosWindow::showCompactAuth(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SizeLog log;
    window.installEventFilter(&log);
    PosWindow::showWorkspace(&window);
    const QRect workArea = window.screen()->availableGeometry();
    QTRY_COMPARE(window.geometry(), workArea);
    QCOMPARE(window.minimumSize(), QSize(1100, 700));
    // Straight from the compact size to the work area: the workspace is not laid out and
    // painted at its least size on the way.
    QCOMPARE(log.sizes, QList<QSize>{workArea.size()});

    // Back to the compact shape and out again: the same.
    PosWindow::showCompactAuth(&window);
    QTRY_COMPARE(window.size(), QSize(480, 640));
    PosWindow::showWorkspace(&window);
    QTRY_COMPARE(window.geometry(), workArea);
}

void TestPosWindow::iconSearchOrder_data()
{
    QTest::addColumn<QStringList>("present"); // candidate indexes that exist
    QTest::addColumn<int>("chosen");          // index chosen, -1 for the temporary copy
    QTest::addRow("installed copy first")
        << QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")} << 0;
    QTest::addRow("started from the project folder")
        << QStringList{QStringLiteral("1"), QStringLiteral("2")} << 1;
    QTest::addRow("source tree assets") << QStringList{QStringLiteral("2")} << 2;
    QTest::addRow("nowhere: written to temp") << QStringList{} << -1;
}

void TestPosWindow::iconSearchOrder()
{
    QFETCH(QStringList, present);
    QFETCH(int, chosen);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const Places places{root.filePath(QStringLiteral("app")),
                        root.filePath(QStringLiteral("work")),
                        root.filePath(QStringLiteral("tmp"))};
    QVERIFY(QDir().mkpath(places.tempFolder));
    const QStringList candidates = PosWindow::iconCandidates(places);
    QCOMPARE(
        candidates,
        (QStringList{
            QDir::toNativeSeparators(
                places.executableFolder
                + QStringLiteral("/data/luneth_assets/assets/images/app_icon.ico")),
            QDir::toNativeSeparators(places.workingFolder
                                     + QStringLiteral("/windows/runner/resources/app_icon.ico")),
            QDir::toNativeSeparators(places.workingFolder
                                     + QStringLiteral("/assets/images/app_icon.ico"))}));
    for (const QString &index : present)
        QVERIFY(writeFile(candidates.at(index.toInt()), packagedIcon()));

    const QString tempCopy
        = QDir::toNativeSeparators(QDir(places.tempFolder).filePath(PosWindow::tempIconName()));
    const QString located = PosWindow::locateIcon(places);
    QCOMPARE(located, chosen >= 0 ? candidates.at(chosen) : tempCopy);
    QCOMPARE(QFile::exists(tempCopy), chosen < 0);
    if (chosen < 0) {
        QFile written(tempCopy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), packagedIcon());
    }
}

void TestPosWindow::iconIsWrittenToTempOnceAndRetriedAfterAFailure()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A temporary folder that does not exist: the write fails and nothing is applied.
    Places places{root.filePath(QStringLiteral("app")),
                  root.filePath(QStringLiteral("work")),
                  root.filePath(QStringLiteral("missing/tmp"))};
    PosWindow::setIconPlacesForTesting(places);
    QWidget window;
    PosWindow::showCompactAuth(&window);
    QVERIFY(!PosWindow::iconAppliedForTesting());
    QVERIFY(!window.testAttribute(Qt::WA_SetWindowIcon));

    // The next mode switch tries again, and this time the write works.
    places.tempFolder = root.path();
    PosWindow::setIconPlacesForTesting(places);
    PosWindow::showWorkspace(&window);
    QVERIFY(PosWindow::iconAppliedForTesting());
    QVERIFY(!window.windowIcon().availableSizes().isEmpty());
    const QString tempCopy = QDir(root.path()).filePath(PosWindow::tempIconName());
    QVERIFY(QFile::exists(tempCopy));

    // Once per run: later calls do not write it again.
    QVERIFY(QFile::remove(tempCopy));
    PosWindow::showCompactAuth(&window);
    PosWindow::applyAppIcon(&window);
    QVERIFY(!QFile::exists(tempCopy));
}

QTEST_MAIN(TestPosWindow)
#include "tst_poswindow.moc"
