// The measurement the reference tone is tuned by: the mean frequency of a
// wavering, harmonic-rich tone, across the keyboard and at sub-cent offsets.
#include "tuner/ToneFrequency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace svt {
namespace {

constexpr double kRate = 44100.0;

// An oboe-like tone: a weak fundamental under stronger second and third
// harmonics, with a vibrato of +-5 cents at 5 Hz (whole cycles over the
// second measured, so the mean frequency is `hz`).
std::vector<float> WaveringTone(double hz, double phase) {
    std::vector<float> x(static_cast<size_t>(kRate));
    const double depth = std::exp2(5.0 / 1200.0) - 1.0;
    double theta = phase;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        theta += 2.0 * std::numbers::pi * hz *
                 (1.0 + depth * std::sin(2.0 * std::numbers::pi * 5.0 * t)) / kRate;
        double v = 0.0;
        const double amplitude[] = {0.2, 1.0, 0.7, 0.4, 0.2};
        for (int h = 1; h <= 5; ++h)
            if (h * hz < 0.45 * kRate) v += amplitude[h - 1] * std::sin(h * theta + h * phase);
        x[i] = float(0.1 * v);
    }
    return x;
}

TEST(ToneFrequency, MeanOfAWaveringToneAcrossTheKeyboard) {
    double worst = 0.0;
    for (int note = 36; note <= 108; note += 5) {
        for (const double offsetCents : {-17.0, -0.3, 0.0, 4.6}) {
            const double nominal = 440.0 * std::exp2((note - 69) / 12.0);
            const double hz = nominal * std::exp2(offsetCents / 1200.0);
            const std::vector<float> x = WaveringTone(hz, 0.1 * note);
            const double measured = MeasureToneFrequency(x.data(), x.size(), kRate, nominal);
            const double cents = 1200.0 * std::log2(measured / hz);
            EXPECT_NEAR(cents, 0.0, 0.05) << "note " << note << ", offset " << offsetCents;
            worst = std::max(worst, std::fabs(cents));
        }
    }
    RecordProperty("worst_cents", std::to_string(worst));
}

TEST(ToneFrequency, TooShortOrSilentGivesNothing) {
    const std::vector<float> silence(44100, 0.0f);
    EXPECT_EQ(MeasureToneFrequency(silence.data(), silence.size(), kRate, 440.0), 0.0);
    const std::vector<float> x = WaveringTone(55.0, 0.0);
    EXPECT_EQ(MeasureToneFrequency(x.data(), 4000, kRate, 55.0), 0.0);  // under eight periods
    EXPECT_EQ(MeasureToneFrequency(x.data(), x.size(), kRate, 0.0), 0.0);
}

}  // namespace
}  // namespace svt
