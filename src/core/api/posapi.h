#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The one client of the back-office server. Every request of the application goes through
// the PosApi of the registry.
class PosApi : public QObject
{
    Q_OBJECT

public:
    explicit PosApi(QObject *parent = nullptr);
    ~PosApi() override;

    // The API base followed by "/pos" and exactly one closing "/".
    QUrl clientBase() const { return m_clientBase; }

    // A non-empty token becomes the "Authorization: Bearer" header of every later request;
    // an empty one removes it.
    void setToken(const QString &token);
    bool hasToken() const { return !m_authorization.isEmpty(); }

private:
    QUrl m_clientBase;
    QByteArray m_authorization;
};
