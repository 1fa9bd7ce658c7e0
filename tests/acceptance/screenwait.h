#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <source_location>

// Waiting for the screen to show something, with a time-out, instead of sleeping: each waits
// by grabbing the root window again and again while the test's event loop runs. Time-outs are
// in milliseconds of a plain build (TestTime::limit grows them under the sanitizers).
namespace ScreenWait {

using Check = std::function<bool(const QImage &shot)>;

// The first grab of `area` that passes `check`; nothing when none did within `timeoutMs`.
std::optional<QImage> until(const QRect &area, const Check &check, int timeoutMs);

// `area` once two grabs 150 ms apart agree (an animation or a late repaint is over). A screen
// that never settles within `timeoutMs` fails the running test at the caller's line, and the
// last grab is returned (and kept beside the test's output).
QImage settled(const QRect &area,
               int timeoutMs = 6000,
               const std::source_location &where = std::source_location::current());

// The same wait where the page may knowingly go on moving (a load still spinning): the last
// grab after `timeoutMs`, and no failure.
QImage settledOrLast(const QRect &area, int timeoutMs);

// The first grab of `area` that differs from `before` in more than `share` of its pixels.
std::optional<QImage> changed(const QRect &area, const QImage &before, double share, int timeoutMs);

// The share of pixels in which `a` and `b` differ (1 when their sizes differ).
double difference(const QImage &a, const QImage &b);

// The share of pixels of `shot` that are exactly `color`.
double shareOf(const QImage &shot, QRgb color);

// The mean lightness (0-255) of `shot`: a dialog's barrier darkens the window under it.
int lightness(const QImage &shot);

// Grabs `area` for `durationMs`, at most one every `gapMs` (the application keeps its share of
// the machine to draw with), and hands each to `look` as it arrives: what a person sees while a
// transition runs. The caller keeps only what it judges by. Returns the number of grabs.
int watch(const QRect &area,
          int durationMs,
          const std::function<void(const QImage &shot)> &look,
          int gapMs = 12);

// Every `step`-th pixel of every `step`-th line of `shot`: a grab small enough to keep many of.
QImage reduced(const QImage &shot, int step);

// Judges frames of a change from `before` to `after` in which both pages are seen at once,
// each faded over `ground` and slid by up to `reach` pixels: of the pixels that differ clearly
// between the two, the share that a frame shows as such a mix (each channel within what the
// two pages and the ground hold around it, and clearly none of them at that pixel). Neither
// the old page, nor the new one, nor a page still loading on its ground gives such frames.
class BlendJudge
{
public:
    BlendJudge(const QImage &before, const QImage &after, QRgb ground, int reach);
    double share(const QImage &frame) const;

private:
    QImage m_before;
    QImage m_after;
    QRgb m_ground;
    QImage m_low;
    QImage m_high;
};

// The vertical distance by which `after` shows `before` moved up (content scrolled by the
// wheel), when the rest of the picture agrees; nothing when it is not a plain scroll.
std::optional<int> scrolledBy(const QImage &before, const QImage &after, int most);

// When the running test function has failed, saves the whole screen under its name and says
// where on standard error: what the screen showed at the failure.
void keepScreenOfFailure();

// Saves `shot` under the test's output folder and returns the path, for failure messages.
QString keep(const QImage &shot, const QString &name);

} // namespace ScreenWait
