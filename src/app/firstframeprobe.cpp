#include "app/firstframeprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class Probe final : public QObject
{
public:
    explicit Probe(QWidget *window)
        : QObject(window)
        , m_window(window)
    {}

protected:
    // The window itself may never paint (its children cover it), so the first paint of any
    // widget in it marks the first frame.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            // The paint is on its way to the screen once this event is done.
            QTimer::singleShot(0, this, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                // A profiler then sees the start alone, not the deferred work and the teardown.
                const QByteArray mode = qgetenv("LUNETH_BENCH_FIRST_FRAME");
                if (mode == "exit")
                    std::_Exit(0);
                // Left on screen for a probe watching the display from outside, which ends it.
                if (mode != "stay")
                    QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

namespace FirstFrameProbe {

void installIfRequested(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("LUNETH_BENCH_FIRST_FRAME"))
        return;
    QCoreApplication::instance()->installEventFilter(new Probe(window));
}

} // namespace FirstFrameProbe
