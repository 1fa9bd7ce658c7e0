#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>
#include <QtGlobal>

#include <optional>

// Judging what the X server shows, as a person looking at the screen would: grabs of the root
// window and the colours filling them.
namespace ScreenGrab {

// The root window inside `area` (the whole screen when null), in RGB32.
QImage root(const QRect &area = {});

struct Dominant
{
    QRgb color = 0;
    double share = 0;
};
// The most frequent colour of `part` of `image` (all of it when null) and its share.
Dominant dominant(const QImage &image, const QRect &part = {});

// The first `tile` × `tile` tile (in reading order) whose most frequent colour is pure black,
// which no theme colour is: what an unpainted part of a translucent window shows on X. A grab
// reduced to every fourth pixel is judged with tiles of 8 for the same 32 × 32 on screen.
std::optional<QPoint> blackTile(const QImage &image, int tile = 32);

// "#rrggbb", for failure messages.
QString hex(QRgb color);

// Whether `color` is one a panel, a card or a page of the current theme may be filled with.
bool isSurfaceColour(QRgb color);

// The failure text when `shot` is not filled with a surface colour of the theme or shows black
// somewhere; empty when it is painted.
QString paintingFault(const QImage &shot, const QString &what);

} // namespace ScreenGrab

// Fails the test unless the grab is filled with a surface colour of the theme, with no black.
#define VERIFY_PAINTED(image, what)                                                                \
    do {                                                                                           \
        const QString fault_ = ScreenGrab::paintingFault((image), (what));                         \
        QVERIFY2(fault_.isEmpty(), qPrintable(fault_));                                            \
    } while (false)
