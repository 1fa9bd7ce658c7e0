#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <source_location>

// Finding a part of a screen the way the screen names it: by its object name, under a root.
// Tests reach widgets through the names the application sets, not through accessors kept for
// them. A name that is missing, names more than one object, or names an object of another type
// stops the test with a message naming the object, the root and the test's line.
namespace PosFind {

namespace detail {

// Every descendant of `root` named `name`.
QObjectList named(const QObject *root, const QString &name);
// "ClassName" or "ClassName \"objectName\"".
QString describe(const QObject *object);
[[noreturn]] void fail(const QString &what, const std::source_location &where);

template<typename T>
T *pick(const QObject *root, const QString &name, bool required, const std::source_location &where)
{
    if (!root)
        fail(QStringLiteral("no root to look for \"%1\" under").arg(name), where);
    const QObjectList found = named(root, name);
    if (found.isEmpty()) {
        if (!required)
            return nullptr;
        fail(QStringLiteral("%1 has no object named \"%2\"").arg(describe(root), name), where);
    }
    if (found.size() > 1)
        fail(QStringLiteral("%1 has %2 objects named \"%3\"; the name must be unique")
                 .arg(describe(root))
                 .arg(found.size())
                 .arg(name),
             where);
    T *typed = qobject_cast<T *>(found.constFirst());
    if (!typed)
        fail(QStringLiteral("\"%1\" under %2 is a %3, not a %4")
                 .arg(name,
                      describe(root),
                      QString::fromLatin1(found.constFirst()->metaObject()->className()),
                      QString::fromLatin1(T::staticMetaObject.className())),
             where);
    return typed;
}

inline const QObject *rootOf(const QObject *root)
{
    return root;
}
inline const QObject *rootOf(const QObject &root)
{
    return &root;
}
template<typename O>
const QObject *rootOf(const std::unique_ptr<O> &root)
{
    return root.get();
}

} // namespace detail

// The one descendant of `root` named `name`, as a T; the test stops when there is none.
template<typename T, typename Root>
T *child(const Root &root,
         const QString &name,
         const std::source_location where = std::source_location::current())
{
    return detail::pick<T>(detail::rootOf(root), name, true, where);
}
template<typename T, typename Root>
T *child(const Root &root,
         const char *name,
         const std::source_location where = std::source_location::current())
{
    return detail::pick<T>(detail::rootOf(root), QString::fromUtf8(name), true, where);
}

// The same for a part that may not exist yet (a dialog still opening): null when there is none.
template<typename T, typename Root>
T *optional(const Root &root,
            const QString &name,
            const std::source_location where = std::source_location::current())
{
    return detail::pick<T>(detail::rootOf(root), name, false, where);
}
template<typename T, typename Root>
T *optional(const Root &root,
            const char *name,
            const std::source_location where = std::source_location::current())
{
    return detail::pick<T>(detail::rootOf(root), QString::fromUtf8(name), false, where);
}

} // namespace PosFind
