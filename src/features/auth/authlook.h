#pragma once

#include "core/theme/postheme.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

// What the sign-in screens share: their brand colours, Cairo sized in pixels, the packaged
// pictures (with fallbacks when one is missing) and the one way they report outcomes.
namespace AuthLook {

inline QColor green()
{
    return PosTheme::colors().brand;
}
inline QColor blue()
{
    return PosTheme::colors().secondary;
}
inline QColor signInBlue()
{
    return PosTheme::colors().signInBlue;
}
inline QColor cashierGreen()
{
    return PosTheme::colors().cashierGreen;
}
inline QColor errorRed()
{
    return PosTheme::colors().signInError;
}

// Fills `widget`'s background with the role `ground` of the mode, and again at each switch.
void fillWith(QWidget *widget, QColor PosColors::*ground);

QFont font(int pixelSize, int weight);

// A packaged picture by its file name ("image1.png"); null when it cannot be loaded.
QPixmap picture(const QString &fileName);
// The first of `fileNames` that loads; null when none does.
QPixmap firstPicture(const QStringList &fileNames);
// "logo.png" for the splash's first frame, read from the same pixels kept unpacked
// ("logo.rgba", 56 × 56), so that frame starts no image reader (which first reads every image
// plugin's description).
QPixmap splashLogo();

// Draws `pixmap` scaled to cover `rect` entirely, cropped around its centre.
void paintCover(QPainter *painter, const QRectF &rect, const QPixmap &pixmap, qreal opacity = 1.0);

enum class Outcome { success, warning, error };
// A toast over the window of `context`.
void notify(QWidget *context, Outcome outcome, const QString &text);

// Pressing and dragging anywhere on `area` moves its frameless window; a double click
// maximises or restores it.
void makeWindowDragArea(QWidget *area);

} // namespace AuthLook
