#pragma once

class QImage;

// Comparing what two ways of painting produced.
namespace ImageCompare {

// The largest difference of any channel (alpha included) between two images of one size and
// format; 255 when their sizes differ.
int largestDifference(const QImage &a, const QImage &b);

} // namespace ImageCompare
