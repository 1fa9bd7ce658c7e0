/*
 * Resolves the server origin: the process-wide override when one is set, else the origin compiled
 * in. Overrides enter through setHostOverride(), which trims, checks and strips closing slashes,
 * so apiBaseFor() can append its path without doubling the slash. Bases are built at each call, so
 * a changed override reaches only callers that ask again.
 */
#include "core/api/tessalapiconfig.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#ifndef LUNETH_API_HOST
#define LUNETH_API_HOST "https://api.luneth.app"
#endif

namespace {

QString &hostOverride()
{
    static QString value;
    return value;
}

QString withoutClosingSlashes(QString origin)
{
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString TessalApiConfig::hostBaseFor()
{
    if (!hostOverride().isEmpty())
        return hostOverride();
    return withoutClosingSlashes(QStringLiteral(LUNETH_API_HOST));
}

QString TessalApiConfig::apiBaseFor()
{
    return hostBaseFor() + QLatin1String("/api/v1");
}

bool TessalApiConfig::isAcceptableOrigin(const QString &origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return false;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

bool TessalApiConfig::setHostOverride(const QString &origin)
{
    const QString trimmed = origin.trimmed();
    if (trimmed.isEmpty()) {
        hostOverride().clear();
        return true;
    }
    if (!isAcceptableOrigin(trimmed))
        return false;
    hostOverride() = withoutClosingSlashes(trimmed);
    return true;
}

bool TessalApiConfig::applyOverrideFrom(const QStringList &arguments)
{
    const QLatin1String option("--api-host=");
    for (const QString &argument : arguments) {
        // The first match decides, even with no value: "--api-host=" clears the override and the
        // environment is not read.
        if (argument.startsWith(option))
            return setHostOverride(argument.mid(option.size()));
    }
    const QString fromEnvironment = qEnvironmentVariable("LUNETH_API_HOST");
    if (!fromEnvironment.isEmpty())
        return setHostOverride(fromEnvironment);
    return true;
}
