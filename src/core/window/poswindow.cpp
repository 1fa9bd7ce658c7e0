#include "core/window/poswindow.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

bool PosWindow::s_iconApplied = false;

namespace {

const char applicationTitle[] = "لونيث للكاشير";
const char packagedIcon[] = ":/assets/images/app_icon.ico";
// Where an installer puts the packaged assets, below the executable's "data" folder.
const char installedAssetsFolder[] = "luneth_assets";

std::function<PosDisplayLayout()> &displayLayoutSource()
{
    static std::function<PosDisplayLayout()> source;
    return source;
}

std::optional<PosWindow::IconPlaces> &iconPlacesOverride()
{
    static std::optional<PosWindow::IconPlaces> places;
    return places;
}

QString joined(const QString &base, std::initializer_list<const char *> parts)
{
    QString path = base;
    for (const char *part : parts)
        path += QLatin1Char('/') + QLatin1String(part);
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString title()
{
    return QString::fromUtf8(applicationTitle);
}

const Qt::WindowFlags compactFlags = Qt::Window | Qt::FramelessWindowHint;
const Qt::WindowFlags workspaceFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                       | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The window system may keep the focus on the window through a change of frame while Qt no
// longer counts it active: no widget would have the focus and keys would reach only the
// window's remembered focus child, unseen by QApplication. Asked for the focus again (a bare X
// server gives it to nobody), and made active at once when it already has it.
void reactivate(QWidget *window)
{
    window->raise();
    window->activateWindow();
    if (QGuiApplication::focusWindow() == window->windowHandle()
        && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

// A shown window keeps its native window and only tells the window manager its new frame:
// QWidget::setWindowFlags would make the native window again, and X shows the new one black
// until its first paint (one frame right after the sign-in).
void setFlags(QWidget *window, Qt::WindowFlags flags)
{
    if (window->windowFlags() == flags)
        return;
    if (QWindow *native = window->windowHandle(); native && window->isVisible()) {
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
        reactivate(window);
        return;
    }
    window->setWindowFlags(flags);
}

// How long a window manager may take to maximise before the window sizes itself.
constexpr int maximiseGraceMs = 400;

// Gives the workspace its least size once the window has taken its maximised size. Set at
// once, the least size would first grow the compact window to 1100 × 700 and the maximise
// then to the work area: the whole workspace laid out and painted twice on the way in. Without
// a window manager (a bare X server) a request to maximise does nothing and the window would
// keep the compact size: when it still has it at the end of the grace, it takes its screen's
// work area itself.
class WorkspaceSettle final : public QObject
{
public:
    static constexpr char name[] = "posWorkspaceSettle";

    WorkspaceSettle(QWidget *window, QSize askedAt)
        : QObject(window)
        , m_window(window)
        , m_askedAt(askedAt)
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
        QTimer::singleShot(maximiseGraceMs, this, [this] { settle(true); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && m_window->size() != m_askedAt)
            settle(false);
        return false;
    }

private:
    void settle(bool graceOver)
    {
        if (m_done)
            return;
        m_done = true;
        setObjectName(QString()); // a later request makes its own
        m_window->removeEventFilter(this);
        deleteLater();
        // Back in the compact mode meanwhile: its sizes stand.
        if (m_window->maximumSize() != PosWindow::workspaceMaximumSize)
            return;
        if (graceOver && m_window->isVisible() && m_window->isMaximized()
            && m_window->size() == m_askedAt) {
            const QScreen *screen = m_window->screen();
            if (screen && screen->availableGeometry().size() != m_askedAt)
                m_window->setGeometry(screen->availableGeometry());
        }
        m_window->setMinimumSize(PosWindow::workspaceMinimumSize);
    }

    QWidget *m_window;
    QSize m_askedAt;
    bool m_done = false;
};

} // namespace

void PosWindow::applyStartupOptions(QWidget *window)
{
    if (!window)
        return;
    window->setWindowFlags(compactFlags);
    window->setWindowState(window->windowState()
                           & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    window->resize(compactSize);
    centreOnCursorDisplay(window);
    window->setMinimumSize(compactSize);
    window->setMaximumSize(compactSize);
    // Not translucent: the window paints the theme's page colour under every screen. A
    // translucent window shows black (or the desktop, under a compositor) wherever a page
    // paints no background of its own.
    window->setWindowTitle(title());
}

void PosWindow::applyAppIcon(QWidget *window)
{
    if (s_iconApplied)
        return;
    const QString file = locateIcon(iconPlacesOverride().value_or(IconPlaces::current()));
    if (file.isEmpty())
        return;
    const QIcon icon(QFileInfo(file).absoluteFilePath());
    if (icon.availableSizes().isEmpty())
        return;
    QGuiApplication::setWindowIcon(icon);
    if (window)
        window->setWindowIcon(icon);
    s_iconApplied = true;
}

void PosWindow::showCompactAuth(QWidget *window)
{
    // The start-up applies the icon after the first frame; the workspace applies it if not yet.
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    setFlags(window, compactFlags);
    window->setMinimumSize(compactSize);
    window->setMaximumSize(compactSize);
    window->resize(compactSize);
    window->setWindowTitle(title());
    centreOnCursorDisplay(window);
}

void PosWindow::showWorkspace(QWidget *window)
{
    applyAppIcon(window);
    if (!window)
        return;
    setFlags(window, workspaceFlags);
    window->setMaximumSize(workspaceMaximumSize);
    window->setWindowTitle(title());
    // The least size follows the maximise (WorkspaceSettle); a second request in a row, from
    // the gate and the lock screen, waits for the same one.
    if (window->minimumSize() != workspaceMinimumSize
        && !window->findChild<QObject *>(QLatin1String(WorkspaceSettle::name),
                                         Qt::FindDirectChildrenOnly))
        new WorkspaceSettle(window, window->size());
    window->showMaximized();
}

void PosWindow::centreOnCursorDisplay(QWidget *window)
{
    if (!window)
        return;
    const auto &source = displayLayoutSource();
    const PosDisplayLayout layout = source ? source() : PosDisplayLayout::current();
    // The client area is placed, not the frame: under a window manager that has not framed
    // the window yet, a move() would put the frame's corner there and leave the window a
    // title bar's height low.
    if (const std::optional<QPoint> origin = centredOrigin(window->size(), layout))
        window->setGeometry(QRect(*origin, window->size()));
}

std::optional<QPoint> PosWindow::centredOrigin(const QSize &size, const PosDisplayLayout &layout)
{
    // The display whose whole area holds the cursor (left and top edges in, right and bottom
    // out, as QRect::contains has it), else the primary one.
    const PosDisplay *display = nullptr;
    for (const PosDisplay &candidate : layout.displays) {
        if (candidate.geometry.contains(layout.cursor)) {
            display = &candidate;
            break;
        }
    }
    if (!display)
        display = &layout.primary;
    if (display->geometry.isEmpty() && display->visible.isEmpty())
        return std::nullopt;
    const QRect area = display->visible.isValid() ? display->visible : display->geometry;
    const qreal x = area.x() + area.width() / 2.0 - size.width() / 2.0;
    const qreal y = area.y() + (area.height() / 2.0 - size.height() / 2.0);
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

PosWindow::IconPlaces PosWindow::IconPlaces::current()
{
    return {QCoreApplication::applicationDirPath(), QDir::currentPath(), QDir::tempPath()};
}

QStringList PosWindow::iconCandidates(const IconPlaces &places)
{
    return {
        joined(places.executableFolder,
               {"data", installedAssetsFolder, "assets", "images", "app_icon.ico"}),
        joined(places.workingFolder, {"windows", "runner", "resources", "app_icon.ico"}),
        joined(places.workingFolder, {"assets", "images", "app_icon.ico"}),
    };
}

QString PosWindow::locateIcon(const IconPlaces &places)
{
    const QStringList candidates = iconCandidates(places);
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    QFile packaged(QString::fromLatin1(packagedIcon));
    if (!packaged.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = packaged.readAll();
    const QString target
        = QDir::toNativeSeparators(QDir(places.tempFolder).filePath(tempIconName()));
    // A copy left by an earlier run is reused: rewriting it (and syncing it to disk) at every
    // start would slow the first frame for nothing.
    QFile existing(target);
    if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly)
        && existing.readAll() == bytes)
        return target;
    existing.close();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {};
    return target;
}

void PosWindow::setDisplayLayoutSourceForTesting(std::function<PosDisplayLayout()> source)
{
    displayLayoutSource() = std::move(source);
}

void PosWindow::setIconPlacesForTesting(std::optional<IconPlaces> places)
{
    iconPlacesOverride() = std::move(places);
}
