#pragma once

#include <QObject>

class AuthProvider;
class BranchProvider;
class PosApi;

// The cached smart-report state of the current store, branch scope and period.
class SmartReportsProvider : public QObject
{
    Q_OBJECT

public:
    explicit SmartReportsProvider(PosApi *api, QObject *parent = nullptr);

    void bind(AuthProvider *auth, BranchProvider *branches);
    void dispose();

signals:
    void changed();

private:
    PosApi *m_api;
    AuthProvider *m_auth = nullptr;
    BranchProvider *m_branches = nullptr;
    bool m_disposed = false;
};
