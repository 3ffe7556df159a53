// The pitch measurement every module's tests rely on: exact on clean sines,
// the fundamental (not a harmonic) of rich tones, and no pitch where there is
// none.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "testsupport/PitchMeasure.h"
#include "testsupport/Signals.h"

namespace svt::test {
namespace {

std::vector<float> ToFloat(const std::vector<int16_t>& x) {
    return std::vector<float>(x.begin(), x.end());
}

TEST(MeasurePitch, CleanSinesToAHundredthOfAHertz) {
    // Off-bin frequencies from the lowest piano key up, each at several
    // starting phases.
    for (const double hz : {27.5, 82.41, 196.0, 440.0, 1000.0, 3520.3}) {
        for (const double phase : {0.0, 1.1, 2.9}) {
            std::vector<int16_t> x(44100);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = static_cast<int16_t>(std::lround(
                    12000.0 * std::sin(2 * std::numbers::pi * hz * i / 44100.0 + phase)));
            EXPECT_NEAR(MeasurePitch(x), hz, 0.01) << hz << " Hz at phase " << phase;
        }
    }
}

TEST(MeasurePitch, RichTonesGiveTheirFundamental) {
    struct Case {
        const char* what;
        std::vector<Partial> partials;
        double noiseRms;
        double f0;
        double toleranceHz;
    };
    const Case cases[] = {
        {"sawtooth-like", Harmonics(110.0, 0.5), 0.0, 110.0, 0.01},
        {"missing fundamental", Harmonics(146.83, 0.5, 2), 0.0, 146.83, 0.01},
        {"plucked, in noise", Pluck(329.63, 0.6), 0.01, 329.63, 0.05},
        {"strong second harmonic",
         {{220.0, 0.1, 0.0}, {440.0, 0.5, 0.0}, {660.0, 0.2, 0.0}},
         0.0,
         220.0,
         0.01},
    };
    for (const Case& c : cases) {
        const std::vector<float> x = ToFloat(Render(c.partials, 44100, 0, c.noiseRms, 7));
        EXPECT_NEAR(MeasurePitch(x.data(), x.size(), 44100.0, 40.0, 2000.0), c.f0, c.toleranceHz)
            << c.what;
    }
}

TEST(MeasurePitch, AWrongStretchInARecordingDoesNotMoveIt) {
    // A capture that lost 100 samples in the middle: a phase jump.
    std::vector<int16_t> x = Sine(196.0, 0.4, 44100 + 100);
    x.erase(x.begin() + 22050, x.begin() + 22150);
    EXPECT_NEAR(MeasurePitch(x), 196.0, 0.01);
}

TEST(MeasurePitch, NoPitchWithoutAPeriodicSignal) {
    std::mt19937 rng(3);
    std::normal_distribution<float> gauss(0.0f, 3000.0f);
    std::vector<float> noise(44100);
    for (float& v : noise) v = gauss(rng);
    EXPECT_EQ(MeasurePitch(noise.data(), noise.size()), 0.0);

    const std::vector<float> silence(44100, 0.0f);
    EXPECT_EQ(MeasurePitch(silence.data(), silence.size()), 0.0);

    // Shorter than two periods of the lowest frequency asked for.
    const std::vector<float> shortTone = ToFloat(Sine(440.0, 0.4, 1000));
    EXPECT_EQ(MeasurePitch(shortTone.data(), shortTone.size(), 44100.0, 60.0, 2000.0), 0.0);
    EXPECT_EQ(MeasurePitch(shortTone.data(), shortTone.size(), 44100.0, 0.0, 2000.0), 0.0);
}

TEST(ToneAmplitude, MeasuresOneComponentOfAMix) {
    const std::vector<float> x =
        ToFloat(Render({{300.0, 0.25, 0.0}, {1200.0, 0.5, 0.0}}, 22050, 0, 0.0, 1));
    EXPECT_NEAR(ToneAmplitude(x.data(), x.size(), 44100.0, 300.0), 0.25 * 32768, 40.0);
    EXPECT_NEAR(ToneAmplitude(x.data(), x.size(), 44100.0, 1200.0), 0.5 * 32768, 40.0);
    EXPECT_LT(ToneAmplitude(x.data(), x.size(), 44100.0, 700.0), 40.0);
}

}  // namespace
}  // namespace svt::test
