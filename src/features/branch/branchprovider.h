/*
 * Declares a QObject that holds raw pointers to an API, a session and an auth provider, the last
 * being null until bindAuth is called.
 */
#pragma once

#include <QObject>

class AuthProvider;
class PosApi;
class PosSession;

// The branch scope of the signed-in store.
class BranchProvider : public QObject
{
    Q_OBJECT

public:
    BranchProvider(PosApi *api, PosSession *session, QObject *parent = nullptr);

    void bindAuth(AuthProvider *auth);
    void dispose();

signals:
    void changed();

private:
    PosApi *m_api;
    PosSession *m_session;
    AuthProvider *m_auth = nullptr;
    bool m_disposed = false;
};
