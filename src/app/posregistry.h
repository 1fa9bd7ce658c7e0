#pragma once

#include "state/pospagecontext.h"

#include <QObject>

#include <memory>
#include <type_traits>

class AuthProvider;
class BranchProvider;
class OfflineSyncService;
class PosApi;
class PosImageLoader;
class PosPrinterService;
class PosSession;
class SmartReportsProvider;
class SystemStatusProvider;

// The shared objects, reached by type here and handed to the pages as their context. Each is
// created the first time it is asked for and then lives as long as the registry; the branch
// scope and the smart-report state are re-bound in place after every change notification of
// what they follow.
// The application owns one registry; tests build a fresh one per test.
class PosRegistry : public QObject, public PosPageContext
{
    Q_OBJECT

public:
    explicit PosRegistry(QObject *parent = nullptr);
    // Disposes the change-notifying objects, then destroys everything in reverse creation order.
    ~PosRegistry() override;

    PosApi *api() override;
    PosSession *session() override;
    PosPrinterService *printer() override;
    OfflineSyncService *offlineSync();
    AuthProvider *auth() override;
    BranchProvider *branches() override;
    SmartReportsProvider *smartReports();
    SystemStatusProvider *systemStatus();
    PosImageLoader *images() override;

    // Lookup by type; asking for a type that is not registered does not compile.
    template<typename T>
    T *get();

    // Whether an object has been created yet, without creating it.
    template<typename T>
    bool has() const;

private:
    void bindQueueToStore();
    void rebindToAuth();
    void rebindToBranches();

    // Registration order; an entry may only look up the entries above it.
    std::unique_ptr<PosApi> m_api;
    std::unique_ptr<PosSession> m_session;
    std::unique_ptr<PosPrinterService> m_printer;
    std::unique_ptr<OfflineSyncService> m_offlineSync;
    bool m_queueSawSignIn = false;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<BranchProvider> m_branches;
    std::unique_ptr<SmartReportsProvider> m_smartReports;
    std::unique_ptr<SystemStatusProvider> m_systemStatus;
    std::unique_ptr<PosImageLoader> m_images;
};

template<typename T>
T *PosRegistry::get()
{
    if constexpr (std::is_same_v<T, PosApi>)
        return api();
    else if constexpr (std::is_same_v<T, PosSession>)
        return session();
    else if constexpr (std::is_same_v<T, PosPrinterService>)
        return printer();
    else if constexpr (std::is_same_v<T, OfflineSyncService>)
        return offlineSync();
    else if constexpr (std::is_same_v<T, AuthProvider>)
        return auth();
    else if constexpr (std::is_same_v<T, BranchProvider>)
        return branches();
    else if constexpr (std::is_same_v<T, SmartReportsProvider>)
        return smartReports();
    else if constexpr (std::is_same_v<T, SystemStatusProvider>)
        return systemStatus();
    else if constexpr (std::is_same_v<T, PosImageLoader>)
        return images();
    else
        static_assert(!sizeof(T), "type is not registered");
}

template<typename T>
bool PosRegistry::has() const
{
    if constexpr (std::is_same_v<T, PosApi>)
        return bool(m_api);
    else if constexpr (std::is_same_v<T, PosSession>)
        return bool(m_session);
    else if constexpr (std::is_same_v<T, PosPrinterService>)
        return bool(m_printer);
    else if constexpr (std::is_same_v<T, OfflineSyncService>)
        return bool(m_offlineSync);
    else if constexpr (std::is_same_v<T, AuthProvider>)
        return bool(m_auth);
    else if constexpr (std::is_same_v<T, BranchProvider>)
        return bool(m_branches);
    else if constexpr (std::is_same_v<T, SmartReportsProvider>)
        return bool(m_smartReports);
    else if constexpr (std::is_same_v<T, SystemStatusProvider>)
        return bool(m_systemStatus);
    else if constexpr (std::is_same_v<T, PosImageLoader>)
        return bool(m_images);
    else
        static_assert(!sizeof(T), "type is not registered");
}
