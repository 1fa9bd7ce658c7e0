#include "features/auth/authprovider.h"

#include <QTimer>

AuthProvider::AuthProvider(PosApi *api, PosSession *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{}

void AuthProvider::bootstrap()
{
    QTimer::singleShot(0, this, [this] {
        m_ready = true;
        emit changed();
    });
}
