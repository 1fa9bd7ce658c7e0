/*
 * Holds the one entry list, built on first use so that static registrations can append in whatever
 * order files are initialised.
 */
#include "snapshotcatalog.h"

QList<SnapshotEntry> &SnapshotCatalog::entries()
{
    static QList<SnapshotEntry> list;
    return list;
}
