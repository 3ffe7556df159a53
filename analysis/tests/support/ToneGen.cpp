/*
 * Builds a 44100 Hz test tone from `count` harmonics, with harmonic n weighted 1/n^rolloff.
 */
#include "analysis/tests/support/ToneGen.h"

#include <cmath>
#include <numbers>

namespace svt::test {

std::vector<int16_t> HarmonicTone(double hz, double amplitude, int count, double rolloff,
                                  size_t samples) {
    std::vector<int16_t> out(samples);
    // The sum of the weights bounds the peak: count 2 and rolloff 1 give norm 1.5, which v never
    // exceeds, so samples stay within 32767 × amplitude.
    double norm = 0.0;
    for (int n = 1; n <= count; ++n) norm += 1.0 / std::pow(n, rolloff);
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.0;
        for (int n = 1; n <= count; ++n)
            v += std::sin(2.0 * std::numbers::pi * hz * n * t) / std::pow(n, rolloff);
        out[i] = static_cast<int16_t>(std::lround(32767.0 * amplitude * v / norm));
    }
    return out;
}

}  // namespace svt::test
