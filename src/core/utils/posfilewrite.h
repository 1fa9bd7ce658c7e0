#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes a file the user chose, as a whole: the bytes exactly as given go to a temporary file
// beside it, which is synced to disk and only then put in place of the old one, so a failed
// write never leaves a half file nor destroys the file it was to replace.
namespace PosFileWrite {

// None on success, else the reason in Arabic.
std::optional<QString> writeAll(const QString &path, const QByteArray &bytes);

} // namespace PosFileWrite
