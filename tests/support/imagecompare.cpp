/*
 * Measures how far two images differ by walking their pixels in step and keeping the worst channel
 * gap.
 */
#include "imagecompare.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace ImageCompare {

int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    // One 32-bit format lets both scan lines be read as QRgb. Premultiplied, a fully transparent
    // pixel has no colour left to differ.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            // Red 10 against 30 and alpha 255 against 250 give 20, not the sum.
            largest = std::max({largest,
                                std::abs(qAlpha(l[x]) - qAlpha(r[x])),
                                std::abs(qRed(l[x]) - qRed(r[x])),
                                std::abs(qGreen(l[x]) - qGreen(r[x])),
                                std::abs(qBlue(l[x]) - qBlue(r[x]))});
        }
    }
    return largest;
}

} // namespace ImageCompare
