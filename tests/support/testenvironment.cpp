#include "testenvironment.h"

#include "core/theme/posfonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>

namespace TestEnvironment {

void prepare(const QString &testName)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("LunethTests"));
    QCoreApplication::setApplicationName(testName);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        PosFonts::load();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }
}

} // namespace TestEnvironment
