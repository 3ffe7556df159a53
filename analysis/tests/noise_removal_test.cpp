// Removal of a noise print from a log spectrum: noise drops by its print,
// a tone above the noise keeps its level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/NoiseRemoval.h"

namespace svt {
namespace {

constexpr uint32_t kF = 2048, kHalf = kF / 2 + 1;

// A print with a broad hump at the low bins and a hum-like line at bin 40,
// mirrored like a real one; the rest is below the mean (0).
std::vector<double> HumpPrint() {
    std::vector<double> print(kF, 0.0);
    for (uint32_t k = 0; k < kHalf; ++k) {
        double v = 3.0 - 0.02 * k;
        if (k >= 38 && k <= 42) v = 8.0 - std::fabs(double(k) - 40.0);
        print[k] = std::max(v, 0.0);
        if (k > 0 && k < kF / 2) print[kF - k] = print[k];
    }
    return print;
}

TEST(NoiseShape, NoiseDropsByItsPrintAndATonePassesAtAnyLevel) {
    const std::vector<double> print = HumpPrint();
    NoiseShape shape;
    shape.Set(print.data(), kF);
    ASSERT_FALSE(shape.Empty());
    // The same noise at any level, with a noise-like ripple, and tones at
    // bins where the noise is strong (in the hump, beside the line) and weak.
    for (double level : {-6.0, -1.0, 3.0}) {
        std::vector<double> spectrum(kHalf);
        for (uint32_t k = 0; k < kHalf; ++k)
            spectrum[k] = level + print[k] + 0.3 * std::sin(1.7 * k);
        struct Tone {
            uint32_t bin;
            double above;  // log magnitude over the noise in its bin
        } tones[] = {{20, 4.0}, {44, 4.0}, {300, 6.0}};
        for (const Tone& t : tones) spectrum[t.bin] += t.above;
        EXPECT_NEAR(shape.Level(spectrum.data(), kHalf), level, 0.35) << level;

        std::vector<double> clean = spectrum;
        shape.Remove(clean.data(), kHalf);
        for (const Tone& t : tones) {
            // Without the mend a tone lost its print, 8 nepers at the line.
            EXPECT_NEAR(clean[t.bin], spectrum[t.bin], 0.05) << level << " bin " << t.bin;
        }
        for (uint32_t k = 0; k < kHalf; ++k) {
            if (k == 20 || k == 44 || k == 300) continue;
            ASSERT_DOUBLE_EQ(clean[k], spectrum[k] - print[k]) << level << " bin " << k;
        }
    }
}

TEST(NoiseShape, LeavesSpectraAloneWithoutANoiseShape) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> spectrum(kHalf, 1.0);
    spectrum[5] = -kInf;
    NoiseShape shape;
    const std::vector<double> flat(kF, 0.0);  // a print of digital silence
    shape.Set(flat.data(), kF);
    EXPECT_TRUE(shape.Empty());
    std::vector<double> clean = spectrum;
    shape.Remove(clean.data(), kHalf);
    EXPECT_EQ(clean, spectrum);

    // Silent bins stay silent, and a silent spectrum gives no level.
    const std::vector<double> print = HumpPrint();
    shape.Set(print.data(), kF);
    shape.Remove(clean.data(), kHalf);
    EXPECT_EQ(clean[5], -kInf);
    const std::vector<double> silent(kHalf, -kInf);
    EXPECT_EQ(shape.Level(silent.data(), kHalf), -kInf);
    clean = silent;
    shape.Remove(clean.data(), kHalf);
    EXPECT_EQ(clean, silent);
}

}  // namespace
}  // namespace svt
