#include "demobench.h"

#include "core/api/tessalapiconfig.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"
#include "memorycredentialstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

DemoBench::DemoBench(Data data)
{
    QSettings settings;
    settings.clear();
    settings.sync();
    MemoryCredentialStore::sharedVault()->secrets.clear();
    MemoryCredentialStore::sharedVault()->failure.reset();
    // No queued or refused sales of an earlier test.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    if (data == Data::demo)
        m_demo.emplace(server);
    if (server.start() != 0)
        TessalApiConfig::setHostOverride(server.origin());
    registry = std::make_unique<PosRegistry>();
}

DemoBench::~DemoBench()
{
    registry.reset();
    server.closeAllConnections();
}

AuthProvider *DemoBench::auth()
{
    return registry->auth();
}

BranchProvider *DemoBench::branches()
{
    return registry->branches();
}
