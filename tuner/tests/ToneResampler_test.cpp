// The resampler that plays the reference tone's last fraction of a cent:
// its output must be the input read at exactly the asked rate, clean across
// the audible band, and continuous when the rate changes.
#include "tuner/ToneResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tuner/ToneFrequency.h"

namespace svt {
namespace {

constexpr double kRate = 44100.0;

// A sine on the left, the same sine inverted on the right, counted from the
// first frame pulled; pulled in the odd sizes the resampler asks for.
struct SineSource {
    double hz = 440.0;
    long next = 0;
    static void Fill(void* self, float* left, float* right, int frames) {
        auto* source = static_cast<SineSource*>(self);
        for (int i = 0; i < frames; ++i, ++source->next) {
            const double x = std::sin(2.0 * std::numbers::pi * source->hz * source->next / kRate);
            left[i] = float(x);
            right[i] = float(-x);
        }
    }
};

// Produces `frames` in blocks of `block` at the given ratios (one per block,
// cycling), and checks every frame after the first window against the sine
// read at the accumulated input time.
double WorstError(double hz, const std::vector<double>& ratios, int block, int frames) {
    SineSource source{hz};
    ToneResampler resampler(&SineSource::Fill, &source);
    std::vector<float> left(block), right(block);
    double time = 0.0, worst = 0.0;
    for (int done = 0, b = 0; done < frames; done += block, ++b) {
        const double ratio = ratios[b % ratios.size()];
        resampler.Produce(left.data(), right.data(), block, ratio);
        for (int i = 0; i < block; ++i, time += ratio) {
            if (done + i < 2 * ToneResampler::kHalfTaps) continue;
            const double want = std::sin(2.0 * std::numbers::pi * hz * time / kRate);
            worst = std::max({worst, std::fabs(left[i] - want), std::fabs(right[i] + want)});
        }
    }
    return worst;
}

TEST(ToneResampler, ReadsTheInputAtTheAskedTime) {
    const double halfCent = std::exp2(0.5 / 1200.0);
    // From the lowest fundamental to the oboe's upper harmonics; rates
    // changing at every block must not tear the wave.
    for (const double hz : {27.5, 440.0, 4186.0, 12000.0}) {
        EXPECT_LT(WorstError(hz, {1.0}, 256, 20000), 1e-3) << hz << " Hz";
        EXPECT_LT(WorstError(hz, {halfCent}, 333, 20000), 1e-3) << hz << " Hz";
        EXPECT_LT(WorstError(hz, {1.0 / halfCent, halfCent, 1.0}, 97, 20000), 1e-3)
            << hz << " Hz, changing rate";
    }
}

TEST(ToneResampler, ShiftsThePitchByTheRatio) {
    for (const double cents : {-0.5, -0.13, 0.29, 0.5, 3.0}) {
        SineSource source{440.0};
        ToneResampler resampler(&SineSource::Fill, &source);
        std::vector<float> left(2 * size_t(kRate)), right(left.size());
        resampler.Produce(left.data(), right.data(), int(left.size()), std::exp2(cents / 1200.0));
        const double hz =
            MeasureToneFrequency(left.data() + 1000, left.size() - 1000, kRate, 440.0);
        EXPECT_NEAR(1200.0 * std::log2(hz / 440.0), cents, 0.01) << cents << " cents";
    }
}

// A ratio that is not a number or far from 1 (a fault upstream) plays the
// input as it is rather than running off the buffer.
TEST(ToneResampler, NonsenseRatiosPlayTheInputAsItIs) {
    const auto play = [](double ratio) {
        SineSource source{1000.0};
        ToneResampler resampler(&SineSource::Fill, &source);
        std::vector<float> left(3000), right(3000);
        resampler.Produce(left.data(), right.data(), 3000, ratio);
        return left;
    };
    const std::vector<float> plain = play(1.0);
    for (const double ratio : {double(NAN), 0.0, -1.0, 1e9, double(INFINITY)})
        EXPECT_EQ(play(ratio), plain) << ratio;
}

}  // namespace
}  // namespace svt
