/*
 * Supplies the untemplated half of the lookup: the recursive search by name, the wording for
 * objects, and the fatal stop.
 */
#include "posfind.h"

#include <QtGlobal>

namespace PosFind::detail {

QObjectList named(const QObject *root, const QString &name)
{
    return root->findChildren<QObject *>(name);
}

QString describe(const QObject *object)
{
    const QString type = QString::fromLatin1(object->metaObject()->className());
    return object->objectName().isEmpty()
               ? type
               : QStringLiteral("%1 \"%2\"").arg(type, object->objectName());
}

void fail(const QString &what, const std::source_location &where)
{
    // qFatal ends the process, which is why callers go on without checking for a return.
    qFatal("PosFind: %s (%s:%u)",
           qPrintable(what),
           where.file_name(),
           static_cast<unsigned>(where.line()));
}

} // namespace PosFind::detail
