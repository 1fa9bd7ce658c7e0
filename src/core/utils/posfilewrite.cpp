#include "core/utils/posfilewrite.h"

#include <QSaveFile>

namespace PosFileWrite {

std::optional<QString> writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The path as the dialog gave it: no extension is added.
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("تعذر فتح الملف للكتابة: ") + file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("تعذر كتابة الملف: ") + reason;
    }
    // commit() flushes and syncs the bytes before the rename.
    if (!file.commit())
        return QStringLiteral("تعذر حفظ الملف: ") + file.errorString();
    return std::nullopt;
}

} // namespace PosFileWrite
