// Comparing a picture the program draws with the one stored in docs/.
#pragma once

#include <QImage>

namespace svt::test {

// A trace may land a pixel apart where floating-point sums round
// differently; more differing pixels than this is a picture out of date.
constexpr int kPictureTolerance = 40;

// How many pixels of two images of the same size differ.
inline int DifferingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace svt::test
