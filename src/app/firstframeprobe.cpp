#include "app/firstframeprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Probe final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The paint is on its way to the screen once this event is done.
            QTimer::singleShot(0, this, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

namespace FirstFrameProbe {

void installIfRequested(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("LUNETH_BENCH_FIRST_FRAME"))
        return;
    window->installEventFilter(new Probe(window));
}

} // namespace FirstFrameProbe
