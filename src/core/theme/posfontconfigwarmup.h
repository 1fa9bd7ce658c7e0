#pragma once

#include <thread>

// Reads the system's font configuration on a worker thread while the application starts and
// connects to the display. Both come before the first frame and neither needs the other, so
// overlapping them shortens the start; where fonts are not configured through fontconfig this
// does nothing. Call wait() before the first font is used (the destructor waits too).
class PosFontconfigWarmUp final
{
public:
    PosFontconfigWarmUp();
    ~PosFontconfigWarmUp();
    PosFontconfigWarmUp(const PosFontconfigWarmUp &) = delete;
    PosFontconfigWarmUp &operator=(const PosFontconfigWarmUp &) = delete;

    void wait();

private:
    std::thread m_thread;
};
