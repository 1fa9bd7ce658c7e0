#pragma once

class QWidget;

// For the start-up benchmark: when LUNETH_BENCH_FIRST_FRAME is set, prints "first-frame" on
// standard output once `window` has painted its first frame, then quits the application ("exit":
// at once, without the teardown; "stay": not at all, for a probe that watches the screen).
namespace FirstFrameProbe {
void installIfRequested(QWidget *window);
}
