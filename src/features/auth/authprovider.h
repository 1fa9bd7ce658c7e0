#pragma once

#include <QJsonObject>
#include <QObject>

class PosApi;
class PosSession;

// The signed-in state.
class AuthProvider : public QObject
{
    Q_OBJECT

public:
    AuthProvider(PosApi *api, PosSession *session, QObject *parent = nullptr);

    // Restores the stored sign-in; catches its own failures.
    void bootstrap();

    bool ready() const { return m_ready; }
    QJsonObject employee() const { return m_employee; }

signals:
    void changed();

private:
    PosApi *m_api;
    PosSession *m_session;
    bool m_ready = false;
    QJsonObject m_employee;
};
