/*
 * Watches part of the X root window from a second thread and records when its pixels change.
 * Starting a watch sets up a shared memory segment, launches the thread and returns once the
 * reference picture is taken. The thread then alternates a pause with a grab, comparing each grab
 * with the last differing one. Stopping joins the thread before releasing the segment, so nothing
 * is freed while a grab may still write to it. Change times are shared under a mutex and can be
 * read during a watch, while grab durations are handed over only when the thread ends.
 */
#include "benchxprobe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Kept on the heap because the image and the X calls refer to the segment info by address, which
// must hold from attach to detach.
struct BenchXProbe::Shm
{
    XShmSegmentInfo info{};
    XImage *image = nullptr;
};

namespace {

Display *display(void *handle)
{
    return static_cast<Display *>(handle);
}

} // namespace

BenchXProbe::BenchXProbe()
{
    Display *x = XOpenDisplay(nullptr);
    if (!x)
        return;
    // Without shared memory support the display stays null, so isOpen() is false and start() does
    // nothing.
    if (!XShmQueryExtension(x)) {
        XCloseDisplay(x);
        return;
    }
    m_display = x;
    const int screen = DefaultScreen(x);
    m_screen = QRect(0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen));
}

BenchXProbe::~BenchXProbe()
{
    stop();
    if (m_display)
        XCloseDisplay(display(m_display));
}

std::int64_t BenchXProbe::nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void BenchXProbe::start(const QRect &area)
{
    stop();
    if (!m_display)
        return;
    // Clipped because the server refuses a grab reaching outside the root window: on a 1920 pixel
    // wide screen, an area at x 1900 of width 100 becomes 20 wide.
    m_area = (area.isNull() ? m_screen : area).intersected(m_screen);
    Display *x = display(m_display);
    const int screen = DefaultScreen(x);
    m_shm = new Shm;
    m_shm->image = XShmCreateImage(x,
                                   DefaultVisual(x, screen),
                                   unsigned(DefaultDepth(x, screen)),
                                   ZPixmap,
                                   nullptr,
                                   &m_shm->info,
                                   unsigned(m_area.width()),
                                   unsigned(m_area.height()));
    const size_t bytes = size_t(m_shm->image->bytes_per_line) * size_t(m_area.height());
    m_shm->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    m_shm->info.shmaddr = m_shm->image->data
        = static_cast<char *>(shmat(m_shm->info.shmid, nullptr, 0));
    m_shm->info.readOnly = False;
    XShmAttach(x, &m_shm->info);
    // The server must have attached before the segment is marked for removal below.
    XSync(x, False);
    // Gone with the last detach, even should the benchmark die.
    shmctl(m_shm->info.shmid, IPC_RMID, nullptr);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_changes.clear();
        m_grabTimes.clear();
    }
    m_sameAsStart = true;
    m_running = true;
    // Reset before the thread starts, or the wait below would pass on the previous watch's flag.
    m_referenced = false;
    m_thread = std::thread([this] { run(); });
    // Nothing the caller does next may come before the reference.
    while (!m_referenced)
        std::this_thread::yield();
}

void BenchXProbe::stop()
{
    if (!m_running && !m_thread.joinable())
        return;
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_shm) {
        Display *x = display(m_display);
        XShmDetach(x, &m_shm->info);
        XSync(x, False);
        // The pixels belong to the shared segment, which shmdt releases, so the image gives up its
        // pointer first.
        m_shm->image->data = nullptr;
        XDestroyImage(m_shm->image);
        shmdt(m_shm->info.shmaddr);
        delete m_shm;
        m_shm = nullptr;
    }
}

void BenchXProbe::run()
{
    if (const char *cpu = std::getenv("LUNETH_BENCH_PROBE_CPU"); cpu && *cpu) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(std::atoi(cpu), &set);
        pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
    }
    Display *x = display(m_display);
    const Window root = DefaultRootWindow(x);
    const size_t bytes = size_t(m_shm->image->bytes_per_line) * size_t(m_area.height());
    std::vector<char> previous(bytes);
    std::vector<char> first(bytes);
    XShmGetImage(x, root, m_shm->image, m_area.x(), m_area.y(), AllPlanes);
    std::memcpy(previous.data(), m_shm->image->data, bytes);
    std::memcpy(first.data(), m_shm->image->data, bytes);
    m_referenced = true;
    // A pause after each grab: an X server that always has a request of the probe's to serve
    // gives it whole time slices (15-20 ms) while the application's drawing waits.
    const char *gap = std::getenv("LUNETH_BENCH_PROBE_GAP_US");
    // Microseconds to nanoseconds: the default 1000 gives 1,000,000 ns, or 1 ms. The nanosecond
    // field must stay below one second, so the gap must be under 1,000,000.
    const timespec pause{0, long(gap && *gap ? std::atoi(gap) : 1000) * 1000};
    std::vector<std::int64_t> grabs;
    while (m_running) {
        nanosleep(&pause, nullptr);
        const std::int64_t sent = nowNs();
        XShmGetImage(x, root, m_shm->image, m_area.x(), m_area.y(), AllPlanes);
        grabs.push_back(nowNs() - sent);
        // Going from A to B and back to A counts as two changes and sets the same-as-start flag
        // again; a flash that falls wholly between two grabs goes unseen.
        if (std::memcmp(previous.data(), m_shm->image->data, bytes) != 0) {
            std::memcpy(previous.data(), m_shm->image->data, bytes);
            m_sameAsStart = std::memcmp(first.data(), previous.data(), bytes) == 0;
            std::lock_guard<std::mutex> hold(m_lock);
            m_changes.push_back(sent);
        }
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_grabTimes = std::move(grabs);
}

std::vector<std::int64_t> BenchXProbe::changes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_changes;
}

std::int64_t BenchXProbe::firstChangeAfter(std::int64_t fromNs) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Times are appended in ascending order, so the first match is the earliest: with 100 and 250,
    // asking from 200 gives 250.
    for (const std::int64_t change : m_changes) {
        if (change >= fromNs)
            return change;
    }
    return -1;
}

bool BenchXProbe::looksAsAtStart() const
{
    return m_sameAsStart;
}

std::int64_t BenchXProbe::grabNs() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_grabTimes.empty())
        return 0;
    std::vector<std::int64_t> sorted = m_grabTimes;
    // Works on a copy, since this reorders the values. An even count yields the upper middle one:
    // 1, 2, 3, 4 gives 3.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}
