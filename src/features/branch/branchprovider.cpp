/*
 * Keeps the pointers it is given and notes disposal in a flag, without deleting anything itself.
 */
#include "features/branch/branchprovider.h"

BranchProvider::BranchProvider(PosApi *api, PosSession *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{}

void BranchProvider::bindAuth(AuthProvider *auth)
{
    m_auth = auth;
}

void BranchProvider::dispose()
{
    m_disposed = true;
}
