#include "benchloop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace BenchLoop {

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

void drain(int passes)
{
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents();
}

} // namespace BenchLoop
