/*
 * Grabs the root window through ScreenGrab over and over and judges each grab by plain pixel
 * arithmetic. The waits stand on two loops, until() and settle(), which run the test's event loop
 * between grabs and stretch their time-outs by TestTime::limit; changed() is until() with
 * difference() as its check. The pixel loops read each line as 32-bit QRgb, so the images given to
 * them must be in a 32-bit format. Two-image measures need grabs of one size, and each has its own
 * answer for a mismatch. The functions keep no state between calls; only a BlendJudge does,
 * prepared once for a pair of pages and then asked about many frames.
 */
#include "screenwait.h"

#include "screengrab.h"
#include "testtime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

namespace ScreenWait {

std::optional<QImage> until(const QRect &area, const Check &check, int timeoutMs)
{
    const QDeadlineTimer deadline(TestTime::limit(timeoutMs));
    for (;;) {
        const QImage shot = ScreenGrab::root(area);
        if (!shot.isNull() && check(shot))
            return shot;
        // Looked at only after a grab was judged, so even a time-out of 0 gets one look, and a
        // slow last grab still counts.
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(60); // the pace of the grabs, not a wait for anything
    }
}

namespace {

// Grabs `area` until two grabs 150 ms apart agree; whether they did within `timeoutMs`.
bool settle(const QRect &area, int timeoutMs, QImage *last)
{
    const QDeadlineTimer deadline(TestTime::limit(timeoutMs));
    QImage previous = ScreenGrab::root(area);
    for (;;) {
        QTest::qWait(150); // the pace of the grabs
        *last = ScreenGrab::root(area);
        // The comparison is with the grab just before, not with the first one: a screen that moves
        // and then rests settles one interval after its last change. `last` is written before
        // either return, so callers have a picture on failure too.
        if (*last == previous)
            return true;
        if (deadline.hasExpired())
            return false;
        previous = *last;
    }
}

} // namespace

QImage settled(const QRect &area, int timeoutMs, const std::source_location &where)
{
    QImage last;
    if (!settle(area, timeoutMs, &last)) {
        // Saved before the failure is recorded, so that the message can name the path.
        const QString kept = keep(last, QStringLiteral("unsettled"));
        const QByteArray message
            = QStringLiteral("the screen at %1,%2 %3x%4 never settled in %5 ms "
                             "(last grab: %6)")
                  .arg(area.x())
                  .arg(area.y())
                  .arg(area.width())
                  .arg(area.height())
                  .arg(timeoutMs)
                  .arg(kept)
                  .toUtf8();
        // qFail marks the test as failed but doesn't leave the test function: the caller goes on
        // with the grab returned below.
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    }
    return last;
}

QImage settledOrLast(const QRect &area, int timeoutMs)
{
    QImage last;
    settle(area, timeoutMs, &last);
    return last;
}

double difference(const QImage &a, const QImage &b)
{
    // Two null images also count as wholly different, which keeps the division below from having a
    // zero divisor.
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Alpha is forced to opaque on both sides, so only colour counts. With 50 pixels
            // differing in a 100 x 50 grab the result is 50 / 5000 = 0.01.
            if ((lineA[x] | 0xFF000000) != (lineB[x] | 0xFF000000))
                ++differing;
        }
    }
    return double(differing) / (qint64(a.width()) * a.height());
}

std::optional<QImage> changed(const QRect &area, const QImage &before, double share, int timeoutMs)
{
    // `before` can be captured by reference because until() returns before this call ends. A grab
    // of another size counts as a difference of 1 and so passes any share below 1.
    return until(
        area,
        [&before, share](const QImage &shot) { return difference(shot, before) > share; },
        timeoutMs);
}

double shareOf(const QImage &shot, QRgb color)
{
    if (shot.isNull())
        return 0;
    qint64 found = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            // An exact match: the blended edge pixels of text or of a rounded outline don't count,
            // so shares stay small even for a clearly visible shape.
            if ((line[x] | 0xFF000000) == (color | 0xFF000000))
                ++found;
        }
    }
    return double(found) / (qint64(shot.width()) * shot.height());
}

int lightness(const QImage &shot)
{
    if (shot.isNull())
        return 0;
    qint64 sum = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            sum += qGray(line[x]);
    }
    // qGray weighs green most and blue least; the mean is cut to a whole number. A null image
    // reads as 0, the same as a black one.
    return int(sum / (qint64(shot.width()) * shot.height()));
}

int watch(const QRect &area,
          int durationMs,
          const std::function<void(const QImage &shot)> &look,
          int gapMs)
{
    int grabs = 0;
    QElapsedTimer timer;
    timer.start();
    // The duration is taken as given, without TestTime::limit, and is checked only before a grab,
    // so the last round may end after it.
    while (timer.elapsed() < durationMs) {
        const qint64 grabbedAt = timer.elapsed();
        const QImage shot = ScreenGrab::root(area);
        if (!shot.isNull()) {
            look(shot);
            ++grabs;
        }
        // The test's own events go through meanwhile; a grab that took the gap already is
        // followed at once.
        const int rest = int(gapMs - (timer.elapsed() - grabbedAt));
        if (rest > 0)
            QTest::qWait(rest);
        else
            QCoreApplication::processEvents();
    }
    return grabs;
}

QImage reduced(const QImage &shot, int step)
{
    if (shot.isNull() || step <= 1)
        return shot;
    const QImage source = shot.convertToFormat(QImage::Format_RGB32);
    // Rounded up, so a remainder still gets its pixel: 10 pixels at step 4 give (10 + 3) / 4 = 3,
    // taken from 0, 4 and 8. The last index stays inside the source for any step.
    QImage small((source.width() + step - 1) / step,
                 (source.height() + step - 1) / step,
                 QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y * step));
        auto *to = reinterpret_cast<QRgb *>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x)
            to[x] = from[x * step];
    }
    return small;
}

namespace {

// Each channel's lowest and highest value around each pixel of `shot`, `reach` pixels away at
// most: where a picture that slid by so much may have shown it.
struct Spread
{
    QImage low;
    QImage high;
};

Spread spreadOf(const QImage &shot, int reach)
{
    Spread spread{QImage(shot.size(), QImage::Format_RGB32),
                  QImage(shot.size(), QImage::Format_RGB32)};
    for (int y = 0; y < shot.height(); ++y) {
        auto *low = reinterpret_cast<QRgb *>(spread.low.scanLine(y));
        auto *high = reinterpret_cast<QRgb *>(spread.high.scanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            int lr = 255, lg = 255, lb = 255, hr = 0, hg = 0, hb = 0;
            // The window is cut at the picture's edges: with a reach of 2, column 0 looks at
            // columns 0 to 2. The pixel itself is always in it when `reach` is not negative, so
            // the starting 255 and 0 are replaced.
            for (int v = qMax(0, y - reach); v <= qMin(shot.height() - 1, y + reach); ++v) {
                const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(v));
                for (int u = qMax(0, x - reach); u <= qMin(shot.width() - 1, x + reach); ++u) {
                    const QRgb c = line[u];
                    lr = qMin(lr, qRed(c));
                    lg = qMin(lg, qGreen(c));
                    lb = qMin(lb, qBlue(c));
                    hr = qMax(hr, qRed(c));
                    hg = qMax(hg, qGreen(c));
                    hb = qMax(hb, qBlue(c));
                }
            }
            low[x] = qRgb(lr, lg, lb);
            high[x] = qRgb(hr, hg, hb);
        }
    }
    return spread;
}

} // namespace

BlendJudge::BlendJudge(const QImage &before, const QImage &after, QRgb ground, int reach)
    : m_before(before)
    , m_after(after)
    , m_ground(ground)
{
    // m_low stays null here, which is how share() knows that there is nothing to judge by.
    if (before.size() != after.size() || before.isNull())
        return;
    const Spread b = spreadOf(before, reach);
    const Spread a = spreadOf(after, reach);
    m_low = b.low;
    m_high = b.high;
    for (int y = 0; y < before.height(); ++y) {
        auto *low = reinterpret_cast<QRgb *>(m_low.scanLine(y));
        auto *high = reinterpret_cast<QRgb *>(m_high.scanLine(y));
        const auto *al = reinterpret_cast<const QRgb *>(a.low.constScanLine(y));
        const auto *ah = reinterpret_cast<const QRgb *>(a.high.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            // A fade is a weighted mean, so no channel can leave the range of the colours mixed
            // into it. The range around the old page is widened by the new page's and by the
            // ground: reds of 200, 40 and 240 allow 40 to 240.
            low[x] = qRgb(qMin(qMin(qRed(low[x]), qRed(al[x])), qRed(ground)),
                          qMin(qMin(qGreen(low[x]), qGreen(al[x])), qGreen(ground)),
                          qMin(qMin(qBlue(low[x]), qBlue(al[x])), qBlue(ground)));
            high[x] = qRgb(qMax(qMax(qRed(high[x]), qRed(ah[x])), qRed(ground)),
                           qMax(qMax(qGreen(high[x]), qGreen(ah[x])), qGreen(ground)),
                           qMax(qMax(qBlue(high[x]), qBlue(ah[x])), qBlue(ground)));
        }
    }
}

double BlendJudge::share(const QImage &frame) const
{
    if (m_low.isNull() || frame.size() != m_before.size())
        return 0;
    // In channel steps of 0 to 255: how far the two pages must differ for a pixel to count, how
    // far a frame must be from each pure colour to be a mix, and the rounding allowed at the ends
    // of the range.
    constexpr int clear = 40;
    constexpr int apart = 10;
    constexpr int slack = 2;
    auto distance = [](QRgb a, QRgb b) {
        return qMax(qAbs(qRed(a) - qRed(b)),
                    qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
    };
    auto within = [](int value, int low, int high) {
        return value >= low - slack && value <= high + slack;
    };
    qint64 changing = 0;
    qint64 mixed = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *b = reinterpret_cast<const QRgb *>(m_before.constScanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(m_after.constScanLine(y));
        const auto *f = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *low = reinterpret_cast<const QRgb *>(m_low.constScanLine(y));
        const auto *high = reinterpret_cast<const QRgb *>(m_high.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (distance(b[x], a[x]) < clear)
                continue;
            ++changing;
            // With greys of 200 before, 40 after and a ground of 240, a frame's 120 is a mix. 195
            // is still the old page, being 5 away, and 235 is the ground showing through.
            if (distance(f[x], b[x]) >= apart && distance(f[x], a[x]) >= apart
                && distance(f[x], m_ground) >= apart
                && within(qRed(f[x]), qRed(low[x]), qRed(high[x]))
                && within(qGreen(f[x]), qGreen(low[x]), qGreen(high[x]))
                && within(qBlue(f[x]), qBlue(low[x]), qBlue(high[x])))
                ++mixed;
        }
    }
    // Pages without a clearly differing pixel give 0, not a division by zero.
    return changing == 0 ? 0 : double(mixed) / changing;
}

std::optional<int> scrolledBy(const QImage &before, const QImage &after, int most)
{
    if (before.size() != after.size() || before.height() <= most)
        return std::nullopt;
    // The same number of rows is compared for every shift, and y + shift reaches at most height -
    // 1. A height of 400 with `most` 120 leaves 280 rows.
    const int rows = before.height() - most;
    // The smallest shift that agrees wins. 0 is not tried, so a result is at least 1.
    for (int shift = 1; shift <= most; ++shift) {
        qint64 differing = 0;
        for (int y = 0; y < rows; ++y) {
            const auto *b = reinterpret_cast<const QRgb *>(before.constScanLine(y + shift));
            const auto *a = reinterpret_cast<const QRgb *>(after.constScanLine(y));
            for (int x = 0; x < before.width(); x += 2)
                differing += (b[x] | 0xFF000000) != (a[x] | 0xFF000000);
        }
        // A hover highlight may change where the pointer now rests; the rest must agree.
        if (differing < qint64(rows) * before.width() / 2 / 100)
            return shift;
    }
    return std::nullopt;
}

// Has to run while the application is still on the display, as in a test's cleanup() before the
// run is torn down; later the grab would no longer show the failure.
void keepScreenOfFailure()
{
    if (!QTest::currentTestFailed())
        return;
    const QString path
        = keep(ScreenGrab::root(), QString::fromLatin1(QTest::currentTestFunction()));
    std::fprintf(stderr, "the screen at the failure: %s\n", qPrintable(path));
}

QString keep(const QImage &shot, const QString &name)
{
    // The folder lies under the working directory of the test process. A later shot of the same
    // name replaces the earlier one, so of several unsettled screens the last one remains.
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("acceptance-shots"));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    shot.save(path);
    return path;
}

} // namespace ScreenWait
