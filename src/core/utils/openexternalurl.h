#pragma once

#include <QString>

#include <functional>

class QObject;

// Opens a web link, a mailto: or a tel: address with the system's default handler.
// `done` is called after the current event, with true when the link was handed to a handler;
// it is dropped when `context` is destroyed first.
void openExternalUrl(const QString &link, QObject *context, std::function<void(bool)> done = {});

namespace PosExternalUrl {
// Test seam: replaces the system opener and the fallback launcher, so tests start nothing
// real. Passing empty functions restores the real ones.
using Opener = std::function<bool(const QString &link)>;
void setOpenersForTesting(Opener systemShell, Opener urlLauncher);
} // namespace PosExternalUrl
