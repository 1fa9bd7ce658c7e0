#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <QObject>

#include <functional>
#include <memory>

class FakeBackOffice;
class PosRegistry;
class QWidget;

// What an entry gets to build its screen: a fresh registry whose PosApi talks to the
// in-process demo back-office (already seeded; an entry may script more answers).
struct SnapshotContext
{
    PosRegistry *registry = nullptr;
    FakeBackOffice *server = nullptr;
    bool dark = false;
    // Set when the returned widget belongs to another object: the tool then destroys this
    // owner instead of the widget.
    std::unique_ptr<QObject> owner;
};

struct SnapshotEntry
{
    QString name;
    QSize size;
    std::function<QWidget *(SnapshotContext &context)> build;
    // How long to let the event loop run (requests, animations) before the grab.
    int settleMs = 300;
    // What must be on screen for the snapshot to be right; returns what is wrong, or nothing.
    // The tool waits up to 10 s more for it after settleMs.
    // A failed check fails the run, so a state the event loop undid never passes as a PNG.
    std::function<QString(QWidget *window)> check = {};
};

class SnapshotCatalog
{
public:
    static QList<SnapshotEntry> &entries();
};

// Registers an entry at start-up: static SnapshotRegistration r{{"name", {480, 640}, ...}};
struct SnapshotRegistration
{
    explicit SnapshotRegistration(SnapshotEntry entry)
    {
        SnapshotCatalog::entries().append(std::move(entry));
    }
};
