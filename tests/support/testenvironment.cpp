#include "testenvironment.h"

#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "memorycredentialstore.h"
#include "shared/widgets/posplainlabels.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace TestEnvironment {

void prepare(const QString &testName)
{
    // A home of this run's own: the test-mode folders sit under it, so two checkouts running the
    // same test program at once do not clear or read each other's preferences and files.
    static QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("LunethTests"));
    QCoreApplication::setApplicationName(testName);
    // Sessions built by the code under test keep their tokens in memory, not in the keychain.
    PosSession::setCredentialStoreFactoryForTesting(
        [] { return std::make_unique<MemoryCredentialStore>(); });
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        PosFonts::load();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // As in the application: no label reads a server text as markup.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            PosPlainLabels::install(*app);
    }
}

} // namespace TestEnvironment
