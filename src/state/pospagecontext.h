#pragma once

class AuthProvider;
class BranchProvider;
class PosApi;
class PosImageLoader;
class PosPrinterService;
class PosSession;

// What a page of the workspace is given by the shell's page table: the client, the
// preferences, the sign-in state, the branch in scope, the printer service and the one image
// loader. Each is created the first time it is asked for and lives as long as the application;
// the application's registry is the one implementation, tests build a registry to make one.
class PosPageContext
{
public:
    virtual PosApi *api() = 0;
    virtual PosSession *session() = 0;
    virtual AuthProvider *auth() = 0;
    virtual BranchProvider *branches() = 0;
    virtual PosPrinterService *printer() = 0;
    // Pictures shown from an address (store logo, product images): one pool, never the token.
    virtual PosImageLoader *images() = 0;

protected:
    ~PosPageContext() = default;
};
