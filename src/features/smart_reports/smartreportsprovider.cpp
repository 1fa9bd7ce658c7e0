#include "features/smart_reports/smartreportsprovider.h"

SmartReportsProvider::SmartReportsProvider(PosApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{}

void SmartReportsProvider::bind(AuthProvider *auth, BranchProvider *branches)
{
    m_auth = auth;
    m_branches = branches;
}

void SmartReportsProvider::dispose()
{
    m_disposed = true;
}
