#pragma once

#include "core/storage/poscredentialstore.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

namespace QKeychain {
class Job;
}

// The credential store of Linux through QtKeychain: the Secret Service. Its plaintext fallback
// stays off, so a machine without a protected store gets errors, never a secret written in the
// clear.
//
// Jobs run one at a time in the order they were asked for, so a write followed at once by
// a removal of the same key ends removed.
class PosKeychainStore : public QObject, public PosCredentialStore
{
    Q_OBJECT

public:
    explicit PosKeychainStore(const QString &service = defaultService(), QObject *parent = nullptr);
    ~PosKeychainStore() override;

    // The application's organisation and name, as for its preferences, so a test program or
    // a second installation never meets the entries of the real one.
    static QString defaultService();

    QString service() const { return m_service; }

    PosStorageCall<std::optional<QString>> read(const QString &key) override;
    PosStorageCall<void> write(const QString &key, const QString &secret) override;
    PosStorageCall<void> remove(const QString &key) override;

private:
    struct Operation
    {
        std::function<QKeychain::Job *()> makeJob;
        std::function<void(QKeychain::Job *)> finish;
    };

    void enqueue(Operation operation);
    void startNext();

    QString m_service;
    std::deque<Operation> m_queue;
    bool m_running = false;
};
