#pragma once

#include <QFont>

// The type scale the shared components are drawn with, in Cairo, sized in device-independent
// pixels: small body 12, body 14, label 14, small title 14, large title 22.
namespace PosTextStyles {

QFont cairo(int pixelSize, int weight = 400);

QFont smallBody(int weight = 400);
QFont body(int weight = 400);
QFont label(int weight = 500);
QFont smallTitle(int weight = 500);
QFont largeTitle(int weight = 400);

} // namespace PosTextStyles
