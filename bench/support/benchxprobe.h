#pragma once

#include <QRect>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// What a person looking at the screen sees change: a thread of the benchmark, on an X
// connection of its own, grabs an area of the root window over and over (through shared
// memory, as a screen recorder does) and notes when the pixels differ from the grab before.
// A window's content is on the root window once the X server has it, so this times frames
// from the outside, whatever the application believes it painted.
//
// Times are on the monotonic clock (`nowNs`), the one QElapsedTimer reads on Linux; a change
// is stamped when the grab that saw it was sent, within one pause and one grab of its coming
// on screen. The probe pauses 1 ms between grabs (LUNETH_BENCH_PROBE_GAP_US):
// an X server kept busy by it serves the application late. With LUNETH_BENCH_PROBE_CPU set, the
// thread runs on that processor only.
class BenchXProbe
{
public:
    // On the display named by DISPLAY.
    BenchXProbe();
    ~BenchXProbe();

    BenchXProbe(const BenchXProbe &) = delete;
    BenchXProbe &operator=(const BenchXProbe &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    QRect screen() const { return m_screen; }

    static std::int64_t nowNs();

    // Starts watching `area` of the root window (the whole screen when null): the first grab
    // is the reference, and every later one that differs from the one before is a change.
    void start(const QRect &area = {});
    // Stops watching; the changes seen stay readable.
    void stop();
    // The times of the changes seen since `start`.
    std::vector<std::int64_t> changes() const;
    // The first change at or after `fromNs`, or -1.
    std::int64_t firstChangeAfter(std::int64_t fromNs) const;
    // Whether the area now looks as it did at `start`.
    bool looksAsAtStart() const;
    // How long one grab took, at the median of the last watch, in ns.
    std::int64_t grabNs() const;

private:
    void run();

    struct Shm;
    void *m_display = nullptr; // Display *
    Shm *m_shm = nullptr;
    QRect m_screen;
    QRect m_area;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_sameAsStart{true};
    std::atomic<bool> m_referenced{false};
    mutable std::mutex m_lock;
    std::vector<std::int64_t> m_changes;
    std::vector<std::int64_t> m_grabTimes;
};
