#include "screenwait.h"

#include "screengrab.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

namespace ScreenWait {

std::optional<QImage> until(const QRect &area, const Check &check, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QImage shot = ScreenGrab::root(area);
        if (!shot.isNull() && check(shot))
            return shot;
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(60);
    }
}

QImage settled(const QRect &area, int timeoutMs, bool *settled)
{
    const QDeadlineTimer deadline(timeoutMs);
    QImage previous = ScreenGrab::root(area);
    for (;;) {
        QTest::qWait(150);
        const QImage now = ScreenGrab::root(area);
        if (now == previous || deadline.hasExpired()) {
            if (settled)
                *settled = now == previous;
            return now;
        }
        previous = now;
    }
}

double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((lineA[x] | 0xFF000000) != (lineB[x] | 0xFF000000))
                ++differing;
        }
    }
    return double(differing) / (qint64(a.width()) * a.height());
}

std::optional<QImage> changed(const QRect &area, const QImage &before, double share, int timeoutMs)
{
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
    return int(sum / (qint64(shot.width()) * shot.height()));
}

QList<QImage> frames(const QRect &area, int durationMs)
{
    QList<QImage> shots;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < durationMs) {
        shots.append(ScreenGrab::root(area));
        // Lets the test's own events through without waiting: the grab itself takes the time.
        QCoreApplication::processEvents();
    }
    return shots;
}

double blendShare(const QImage &before, const QImage &frame, const QImage &after)
{
    if (before.size() != frame.size() || before.size() != after.size())
        return 0;
    constexpr int clear = 40;
    constexpr int apart = 10;
    qint64 changing = 0;
    qint64 mixed = 0;
    auto between = [](int value, int a, int b) {
        return value >= qMin(a, b) - 2 && value <= qMax(a, b) + 2;
    };
    auto distance = [](QRgb a, QRgb b) {
        return qMax(qAbs(qRed(a) - qRed(b)),
                    qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
    };
    // Every second pixel of every second line is plenty and halves the work.
    for (int y = 0; y < before.height(); y += 2) {
        const auto *b = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *f = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < before.width(); x += 2) {
            if (distance(b[x], a[x]) < clear)
                continue;
            ++changing;
            if (distance(f[x], b[x]) >= apart && distance(f[x], a[x]) >= apart
                && between(qRed(f[x]), qRed(b[x]), qRed(a[x]))
                && between(qGreen(f[x]), qGreen(b[x]), qGreen(a[x]))
                && between(qBlue(f[x]), qBlue(b[x]), qBlue(a[x])))
                ++mixed;
        }
    }
    return changing == 0 ? 0 : double(mixed) / changing;
}

std::optional<int> scrolledBy(const QImage &before, const QImage &after, int most)
{
    if (before.size() != after.size() || before.height() <= most)
        return std::nullopt;
    const int rows = before.height() - most;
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
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("acceptance-shots"));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    shot.save(path);
    return path;
}

} // namespace ScreenWait
