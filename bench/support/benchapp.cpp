/*
 * Sets up a benchmark's process and reads its run count.
 */
#include "benchapp.h"

#include "core/theme/postheme.h"
#include "testenvironment.h"

#include <QApplication>

namespace BenchApp {

void prepare(QApplication &app, const QString &benchName)
{
    TestEnvironment::prepare(benchName);
    PosTheme::apply(app, PosTheme::Mode::light);
}

int runs(int argc, char **argv, int fallback)
{
    // Text that is not a number converts to 0, so "abc" and "-3" both give the fallback.
    const int given = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    return given > 0 ? given : fallback;
}

} // namespace BenchApp
