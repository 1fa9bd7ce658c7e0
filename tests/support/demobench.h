#pragma once

#include "app/posregistry.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"

#include <memory>
#include <optional>

class AuthProvider;
class BranchProvider;

// What screen and state tests stand on: a fake back-office on 127.0.0.1 (seeded with the demo
// store unless asked not to) and a fresh registry pointed at it, on a clean slate of stored
// preferences and credentials. The registry goes before the server, so no request outlives it.
class DemoBench
{
public:
    enum class Data { demo, none };

    explicit DemoBench(Data data = Data::demo);
    virtual ~DemoBench();

    DemoBench(const DemoBench &) = delete;
    DemoBench &operator=(const DemoBench &) = delete;

    // False when the server could not listen.
    bool started() const { return server.port() != 0; }

    AuthProvider *auth();
    BranchProvider *branches();

    FakeBackOffice server;
    std::unique_ptr<PosRegistry> registry;

private:
    std::optional<DemoBackOffice> m_demo;
};
