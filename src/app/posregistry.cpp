#include "app/posregistry.h"

#include "core/api/posapi.h"
#include "core/services/offlinesyncservice.h"
#include "core/services/posimageloader.h"
#include "core/services/posprinterservice.h"
#include "core/storage/possession.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/smartreportsprovider.h"
#include "state/systemstatusprovider.h"

PosRegistry::PosRegistry(QObject *parent)
    : QObject(parent)
{}

PosRegistry::~PosRegistry()
{
    // Disposed first, so no put-off step of theirs runs against a half-destroyed registry.
    if (m_systemStatus)
        m_systemStatus->dispose();
    if (m_smartReports)
        m_smartReports->dispose();
    if (m_branches)
        m_branches->dispose();

    m_images.reset();
    m_systemStatus.reset();
    m_smartReports.reset();
    m_branches.reset();
    m_auth.reset();
    m_offlineSync.reset();
    m_printer.reset();
    m_session.reset();
    m_api.reset();
}

PosApi *PosRegistry::api()
{
    if (!m_api)
        m_api = std::make_unique<PosApi>();
    return m_api.get();
}

PosSession *PosRegistry::session()
{
    if (!m_session)
        m_session = std::make_unique<PosSession>();
    return m_session.get();
}

PosPrinterService *PosRegistry::printer()
{
    // Derived from PosApi, which never notifies: computed once, its api kept current.
    // It starts with the start settings: 80 mm, every kind of printing on.
    if (!m_printer)
        m_printer = std::make_unique<PosPrinterService>(api());
    m_printer->setApi(api());
    return m_printer.get();
}

OfflineSyncService *PosRegistry::offlineSync()
{
    if (!m_offlineSync) {
        m_offlineSync = std::make_unique<OfflineSyncService>();
        bindQueueToStore();
    }
    return m_offlineSync.get();
}

AuthProvider *PosRegistry::auth()
{
    if (!m_auth) {
        PosApi *client = api();
        PosSession *preferences = session();
        m_auth = std::make_unique<AuthProvider>(client, preferences);
        // Queued sales are replayed only into the store they were rung up for.
        connect(m_auth.get(), &AuthProvider::changed, this, &PosRegistry::bindQueueToStore);
        // Started before the object is handed out, and not awaited.
        m_auth->bootstrap();
    }
    return m_auth.get();
}

BranchProvider *PosRegistry::branches()
{
    if (!m_branches) {
        AuthProvider *signIn = auth();
        m_branches = std::make_unique<BranchProvider>(api(), session());
        m_branches->bindAuth(signIn);
        connect(signIn, &AuthProvider::changed, this, &PosRegistry::rebindToAuth);
    }
    return m_branches.get();
}

SmartReportsProvider *PosRegistry::smartReports()
{
    if (!m_smartReports) {
        AuthProvider *signIn = auth();
        BranchProvider *scope = branches();
        m_smartReports = std::make_unique<SmartReportsProvider>(api());
        m_smartReports->bind(signIn, scope);
        connect(scope, &BranchProvider::changed, this, &PosRegistry::rebindToBranches);
    }
    return m_smartReports.get();
}

SystemStatusProvider *PosRegistry::systemStatus()
{
    if (!m_systemStatus)
        m_systemStatus = std::make_unique<SystemStatusProvider>(api(), offlineSync());
    return m_systemStatus.get();
}

void PosRegistry::bindQueueToStore()
{
    if (!m_offlineSync || !m_auth)
        return;
    m_offlineSync->setBoundStoreId(m_auth->pharmacyId());
    // A fresh sign-in lets a replay held for one go on.
    const bool signedIn = m_auth->isSignedIn();
    if (signedIn && !m_queueSawSignIn)
        m_offlineSync->confirmSignedIn();
    m_queueSawSignIn = signedIn;
}

void PosRegistry::rebindToAuth()
{
    if (m_branches)
        m_branches->bindAuth(m_auth.get());
    rebindToBranches();
}

void PosRegistry::rebindToBranches()
{
    if (m_smartReports)
        m_smartReports->bind(m_auth.get(), m_branches.get());
}

PosImageLoader *PosRegistry::images()
{
    if (!m_images)
        m_images = std::make_unique<PosImageLoader>();
    return m_images.get();
}
