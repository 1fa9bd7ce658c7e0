/*
 * Turns each call into one xdotool command and waits for it to end before returning. The functions
 * outside the unnamed namespace build the argument list, and the helper inside it starts the
 * program and judges the outcome. Nothing is remembered between calls, and a pointer move travels
 * in the same command as the click that depends on it.
 */
#include "xtestinput.h"

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

namespace XTestInput {

namespace {

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("xdotool"), arguments);
    // Blocks for up to 5 s without running the event loop. A program that cannot start, a timeout,
    // a crash and a non-zero exit code all give false.
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

bool click(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    // The centre is in the widget's own coordinates, (49, 19) for one of 100 x 40, until
    // mapToGlobal makes it a screen position.
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return xdotool({QStringLiteral("mousemove"),
                    QString::number(centre.x()),
                    QString::number(centre.y()),
                    QStringLiteral("click"),
                    QStringLiteral("1")});
}

bool clickAt(const QPoint &point)
{
    return clicksAt(point, 1, 0);
}

bool clicksAt(const QPoint &point, int count, int intervalMs)
{
    return xdotool({QStringLiteral("mousemove"),
                    QString::number(point.x()),
                    QString::number(point.y()),
                    QStringLiteral("click"),
                    QStringLiteral("--repeat"),
                    QString::number(count),
                    QStringLiteral("--delay"),
                    QString::number(intervalMs),
                    QStringLiteral("1")});
}

// The sign picks the button and the size the repeats: 3 presses button 5 three times, -2 presses
// button 4 twice, 40 ms apart.
bool wheelAt(const QPoint &point, int notches)
{
    // X reports the wheel as buttons 4 (away from the user) and 5 (towards the user).
    return xdotool({QStringLiteral("mousemove"),
                    QString::number(point.x()),
                    QString::number(point.y()),
                    QStringLiteral("click"),
                    QStringLiteral("--repeat"),
                    QString::number(qAbs(notches)),
                    QStringLiteral("--delay"),
                    QStringLiteral("40"),
                    notches > 0 ? QStringLiteral("5") : QStringLiteral("4")});
}

bool type(const QString &text)
{
    return type(text, 20);
}

bool type(const QString &text, int delayMs)
{
    return xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text});
}

bool key(const QString &name)
{
    return xdotool({QStringLiteral("key"), name});
}

} // namespace XTestInput
