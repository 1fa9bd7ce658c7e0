#include "core/services/posprintsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcPrintSupport, "luneth.printsupport")

// Next to the executable first, as the application is shipped; then where the build put it,
// for the programs of the build tree (tests, tools) that live in folders of their own.
QStringList modulePlaces()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(LUNETH_PRINT_SUPPORT_DIR)};
}

PosPrintSupport *loadModule()
{
    const QString name = QStringLiteral(LUNETH_PRINT_SUPPORT_NAME);
    QStringList refusals;
    for (const QString &place : modulePlaces()) {
        const QString file = QDir(place).filePath(name);
        if (!QFileInfo::exists(file))
            continue;
        // The loader keeps the module loaded for the rest of the process.
        QPluginLoader loader(file);
        if (auto *support = qobject_cast<PosPrintSupport *>(loader.instance()))
            return support;
        refusals.append(loader.errorString());
    }
    qCWarning(lcPrintSupport) << "print preview module" << name << "not loaded:"
                              << (refusals.isEmpty()
                                      ? QStringLiteral("not found in ")
                                            + modulePlaces().join(QLatin1String(", "))
                                      : refusals.join(QLatin1String("; ")));
    return nullptr;
}

} // namespace

PosPrintSupport *PosPrintSupport::instance()
{
    static PosPrintSupport *const module = loadModule();
    return module;
}
