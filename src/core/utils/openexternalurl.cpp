/*
 * Trims a link, offers it to the system's opener and, if that reports failure, to Qt's desktop
 * services. Each of the two steps first looks for a replacement kept in a static function object,
 * and an empty one selects the real opener. The outcome is reported through the event loop.
 */
#include "core/utils/openexternalurl.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace {

// The link goes to the opener as a single argument, never through a command string, so
// characters such as &, | or ^ inside it cannot start a further command.
bool openWithSystemShell(const QString &link)
{
#ifdef Q_OS_WIN
    const auto result
        = reinterpret_cast<qintptr>(ShellExecuteW(nullptr,
                                                  L"open",
                                                  reinterpret_cast<const wchar_t *>(link.utf16()),
                                                  nullptr,
                                                  nullptr,
                                                  SW_SHOWNORMAL));
    // ShellExecuteW returns a number typed as a handle: values above 32 mean success, the rest are
    // error codes.
    return result > 32;
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {link});
#else
    // True means that xdg-open started; its exit status is not awaited.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {link});
#endif
}

bool openWithUrlLauncher(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    // A link without a scheme, such as a bare host name, is refused here.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

PosExternalUrl::Opener &systemShell()
{
    static PosExternalUrl::Opener opener;
    return opener;
}

PosExternalUrl::Opener &urlLauncher()
{
    static PosExternalUrl::Opener opener;
    return opener;
}

bool open(const QString &rawLink)
{
    const QString link = rawLink.trimmed();
    if (link.isEmpty())
        return false;
    const bool viaShell = systemShell() ? systemShell()(link) : openWithSystemShell(link);
    if (viaShell)
        return true;
    return urlLauncher() ? urlLauncher()(link) : openWithUrlLauncher(link);
}

} // namespace

void openExternalUrl(const QString &link, QObject *context, std::function<void(bool)> done)
{
    const bool opened = open(link);
    // The link has been opened by now; without a callback or a context only the report is skipped.
    if (!done || !context)
        return;
    // Queued, so `done` runs after the caller has regained control, even when opening failed at
    // once.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), opened] { done(opened); }, Qt::QueuedConnection);
}

namespace PosExternalUrl {

void setOpenersForTesting(Opener shell, Opener launcher)
{
    systemShell() = std::move(shell);
    urlLauncher() = std::move(launcher);
}

} // namespace PosExternalUrl
