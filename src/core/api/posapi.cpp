#include "core/api/posapi.h"

#include "core/api/tessalapiconfig.h"

PosApi::PosApi(QObject *parent)
    : QObject(parent)
{
    QString base = TessalApiConfig::apiBaseFor() + QLatin1String("/pos");
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    m_clientBase = QUrl(base);
}

PosApi::~PosApi() = default;

void PosApi::setToken(const QString &token)
{
    m_authorization = token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
}
