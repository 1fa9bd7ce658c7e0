#include "xtestinput.h"

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

namespace XTestInput {

namespace {

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

bool click(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return xdotool({QStringLiteral("mousemove"),
                    QString::number(centre.x()),
                    QString::number(centre.y()),
                    QStringLiteral("click"),
                    QStringLiteral("1")});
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
