#include "acceptancerun.h"

#include "core/theme/postheme.h"
#include "screengrab.h"
#include "screenwait.h"
#include "xtestinput.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The title X shows for the application's window, in the compact and the workspace mode.
const QString windowTitle = u"لونيث للكاشير"_s;

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Where the X server has the window `id` now; empty when it cannot tell.
QRect placeOf(const QString &id)
{
    static const QRegularExpression field(
        u"Absolute upper-left X:\\s+(-?\\d+).*Absolute upper-left Y:\\s+(-?\\d+).*"
        "Width:\\s+(\\d+).*Height:\\s+(\\d+)"_s,
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = field.match(run(u"xwininfo"_s, {u"-id"_s, id}));
    if (!m.hasMatch())
        return {};
    return QRect(
        m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

// The compact window: the role buttons lie under its hero picture, the PIN dialog over it.
constexpr QPoint cashierButton{0, 122};
constexpr QPoint ownerButton{0, 196};

// The side bar of the workspace: the entries' rows from the top (scrolled to its start) or
// from the bottom (scrolled to its end); as many fit above the side bar's foot.
constexpr int sideBarX = -100;
constexpr int firstEntryY = 208;
constexpr int lastEntryFromBottom = 92;
constexpr int entryPitch = 54;
constexpr int entryCount = 18;
constexpr int entriesFromTop = 12;

} // namespace

std::optional<QString> AcceptanceRun::skipReason(const char *function)
{
    const QString name = QString::fromLatin1(function);
    const QStringList lines = qEnvironmentVariable("LUNETH_ROADS_SKIP").split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

AcceptanceRun::AcceptanceRun(const QString &colorScheme)
    : m_colorScheme(colorScheme)
    , m_server(m_dir.filePath(u"requests.jsonl"_s))
{}

bool AcceptanceRun::fail(const QString &why)
{
    m_why = why;
    const QString output = m_app.output();
    if (!output.isEmpty())
        m_why += u"\nthe application said:\n"_s + output;
    return false;
}

QPoint AcceptanceRun::screenCentre()
{
    return QGuiApplication::primaryScreen()->geometry().center();
}

std::unique_ptr<QProcess> AcceptanceRun::startSecondCopy()
{
    return m_app.startSecondCopy(
        {qEnvironmentVariable("DISPLAY"), m_server.origin(), m_colorScheme});
}

bool AcceptanceRun::startApp()
{
    if (!m_app.start({qEnvironmentVariable("DISPLAY"), m_server.origin(), m_colorScheme}))
        return fail(u"the application did not start"_s);
    return true;
}

bool AcceptanceRun::restartSignedIn()
{
    m_app.stop();
    // The window of the stopped copy may outlive it for a moment (under Wine its process ends
    // after the launcher): the next one is judged only once it is gone.
    const QDeadlineTimer gone(stepLimitMs);
    while (!window().isEmpty() && !gone.hasExpired())
        QTest::qWait(100);
    if (!window().isEmpty())
        return fail(u"the stopped application's window stayed on screen"_s);
    if (!startApp())
        return false;
    const QDeadlineTimer deadline(startLimitMs);
    while (window().width() < 1100 && !deadline.hasExpired())
        QTest::qWait(100);
    if (window().width() < 1100)
        return fail(u"started again, the application did not open its workspace"_s);
    // The window takes the workspace's size under the splash already: the workspace is there
    // once the side bar shows its current entry, filled with the accent's orange gradient.
    const QRect sideBar(at(-270, 150), at(-1, -60));
    const QColor accent = PosTheme::colors().accent;
    const auto orange = [accent](const QImage &shot) {
        qsizetype near = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                near += qAbs(qRed(pixel) - accent.red()) < 16
                        && qAbs(qGreen(pixel) - accent.green()) < 48
                        && qAbs(qBlue(pixel) - accent.blue()) < 64;
            }
        }
        return near > shot.width() * shot.height() / 50;
    };
    const auto shown
        = ScreenWait::until(sideBar, orange, int(std::max<qint64>(deadline.remainingTime(), 0)));
    if (!shown)
        return fail(u"started again, the application showed no workspace"_s);
    // No click gives it the keyboard: the window manager does, once the window is mapped.
    const auto focused = [this] { return !keyboardWindow().isEmpty(); };
    while (!focused() && !deadline.hasExpired())
        QTest::qWait(100);
    if (!focused())
        return fail(u"started again, the application's window did not get the keyboard"_s);
    ScreenWait::settled(pageArea(), 5000);
    m_sideBarAtBottom = false;
    return true;
}

bool AcceptanceRun::start()
{
    if (!m_server.start())
        return fail(m_server.why());
    if (!startApp())
        return false;
    // The lock screen is up once its two role buttons are painted, each in its own colour
    // (the splash before it shows neither).
    const QPoint centre = screenCentre();
    const QRect buttons(centre + cashierButton - QPoint(150, 0),
                        centre + ownerButton + QPoint(150, 0));
    const auto shown = ScreenWait::until(
        buttons,
        [](const QImage &shot) {
            const QRgb cashier = ScreenGrab::dominant(shot, QRect(0, 0, shot.width(), 8)).color;
            const QRgb owner
                = ScreenGrab::dominant(shot, QRect(0, shot.height() - 8, shot.width(), 8)).color;
            for (const QRgb colour : {cashier, owner}) {
                if (colour == qRgb(0, 0, 0) || ScreenGrab::isSurfaceColour(colour))
                    return false;
            }
            return cashier != owner;
        },
        startLimitMs);
    if (!shown)
        return fail(u"no sign-in window appeared"_s);
    return true;
}

bool AcceptanceRun::signIn(Role role)
{
    const QPoint centre = screenCentre();
    const QPoint button = centre + (role == Role::cashier ? cashierButton : ownerButton);
    // The left end of the other role's button, beside the PIN dialog's card: the dialog's
    // barrier dims it (the clicked one also changes under the pointer).
    const QPoint other = centre + (role == Role::cashier ? ownerButton : cashierButton);
    const QRect watched(other + QPoint(-218, -4), QSize(36, 8));
    const int undimmed = ScreenWait::lightness(ScreenWait::settled(watched));
    auto dialogShown
        = [undimmed](const QImage &shot) { return ScreenWait::lightness(shot) < undimmed - 15; };
    // The splash may still be ending when the first click comes: the click is given again
    // while no PIN dialog shows.
    const QDeadlineTimer deadline(startLimitMs);
    bool opened = false;
    while (!opened && !deadline.hasExpired()) {
        if (!XTestInput::clickAt(button))
            return fail(u"xdotool could not click"_s);
        opened = ScreenWait::until(watched, dialogShown, 2000).has_value();
    }
    if (!opened)
        return fail(u"a click on the role button opened no PIN dialog"_s);
    // Its opening animation over, the field has the focus.
    ScreenWait::settled(watched);
    const QString pin = role == Role::cashier ? u"1234"_s : u"0852"_s;
    if (!XTestInput::type(pin) || !XTestInput::key(u"Return"_s))
        return fail(u"xdotool could not type"_s);
    const auto sent = m_server.waitFor(
        [&pin](const QJsonObject &request) {
            return request.value("route"_L1).toString() == "auth/login-pin"_L1
                   && DemoServerProcess::body(request).value("pin"_L1).toString() == pin;
        },
        stepLimitMs);
    if (!sent)
        return fail(u"the PIN typed by keys and Return sent no sign-in"_s);
    const QDeadlineTimer workspace(startLimitMs);
    while (window().width() < 1100 && !workspace.hasExpired())
        QTest::qWait(100);
    if (window().width() < 1100)
        return fail(u"the workspace window did not open after the sign-in"_s);
    // The switch from the compact window is over once the page stops changing (a caret or a
    // spinner may go on: the wait is bounded and then goes on).
    ScreenWait::settledOrLast(pageArea(), 5000);
    m_sideBarAtBottom = false;
    return true;
}

QRect AcceptanceRun::window()
{
    // The largest visible window of that title: the application's, not one of its popups.
    QRect best;
    const QStringList ids
        = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, windowTitle})
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QRect place = placeOf(id);
        if (place.width() * place.height() > best.width() * best.height())
            best = place;
    }
    return best;
}

QRect AcceptanceRun::keyboardWindow()
{
    const QString id = run(u"xdotool"_s, {u"getwindowfocus"_s}).trimmed();
    if (id.isEmpty() || run(u"xdotool"_s, {u"getwindowname"_s, id}).trimmed() != windowTitle)
        return {};
    return placeOf(id);
}

QPoint AcceptanceRun::at(int x, int y)
{
    const QRect place = window();
    return {x >= 0 ? place.left() + x : place.right() + 1 + x,
            y >= 0 ? place.top() + y : place.bottom() + 1 + y};
}

QRect AcceptanceRun::pageArea()
{
    const QRect place = window();
    return QRect(
        place.left() + 10, place.top() + 160, place.width() - 270 - 10, place.height() - 160 - 50);
}

QRect AcceptanceRun::cartArea()
{
    return QRect(at(350, 270), at(-270, 640));
}

bool AcceptanceRun::showsACartLine(const QImage &cart)
{
    return ScreenWait::shareOf(cart, PosTheme::colors().accent.rgb()) > 0.002;
}

QPoint AcceptanceRun::sideBarEntry(int index)
{
    const bool atBottom = index >= entriesFromTop;
    if (atBottom != m_sideBarAtBottom) {
        const QPoint over = at(sideBarX, -300);
        XTestInput::wheelAt(over, atBottom ? 12 : -12);
        // The side bar stops moving once it reached its end.
        ScreenWait::settled(QRect(at(-270, 150), at(-1, -60)), 2000);
        m_sideBarAtBottom = atBottom;
    }
    return atBottom ? at(sideBarX, -lastEntryFromBottom - (entryCount - 1 - index) * entryPitch)
                    : at(sideBarX, firstEntryY + index * entryPitch);
}
