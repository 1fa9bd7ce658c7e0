#include "testenvironment.h"

#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "memorycredentialstore.h"
#include "shared/widgets/posplainlabels.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>

namespace TestEnvironment {

void prepare(const QString &testName)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("LunethTests"));
    QCoreApplication::setApplicationName(testName);
    // Sessions built by the code under test keep their tokens in memory, not in the keychain.
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        PosFonts::load();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // As in the application: no label reads a server text as markup.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            PosPlainLabels::install(*app);
    }
}

} // namespace TestEnvironment
