// The steady lines of a noise print (hum) taken out of the recent samples:
// a tone beside them comes out clean.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/SpectrumAnalyzer.h"
#include "testsupport/Signals.h"

namespace svt {
namespace {

constexpr int kBlock = 2048, kRecent = 8192;

double Rms(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / x.size());
}

// An analyser whose channel 0 holds the print of `noise` (its first ten
// blocks) with noise reduction on.
std::unique_ptr<SpectrumAnalyzer> WithPrintOf(const std::vector<int16_t>& noise) {
    auto sa = SpectrumAnalyzer::Create(44100, kBlock, 16, 6144);
    sa->AddChannel(11025, kBlock);
    sa->StartNoiseCapture(0);
    for (int b = 0; b < 10; ++b) sa->PushBlock(noise.data() + b * kBlock, kBlock);
    sa->SetNoiseReduction(0, true, nullptr);
    return sa;
}

TEST(NoiseLines, HumLeavesTheSamplesAndTonesStay) {
    const std::vector<test::Partial> hum = {{50.0, 0.12}, {150.0, 0.04}};
    auto sa = WithPrintOf(test::Render(hum, 10 * kBlock, 0, 0.0, 3));
    // Tones from 4.4 bins above the 50 Hz line up; within a bin or two of a
    // line, tone and line share their bins and cannot be told apart.
    for (double hz : {73.4, 110.0, 196.0, 440.0, 1000.0}) {
        const int blocks = 8;
        const auto humNow = test::Render(hum, blocks * kBlock, 0, 0.0, 3);
        const auto tone = test::Render({{hz, 0.4}}, blocks * kBlock, 0, 0.0, 5);
        std::vector<int16_t> mix(blocks * kBlock);
        for (size_t i = 0; i < mix.size(); ++i) mix[i] = int16_t(tone[i] + humNow[i]);
        for (int b = 0; b < blocks; ++b) sa->PushBlock(mix.data() + b * kBlock, kBlock);

        std::vector<double> out(kRecent), rest(kRecent);
        ASSERT_TRUE(sa->RemoveNoiseLines(0, sa->GetRecentSamples(-3), kRecent, out.data()));
        for (int i = 0; i < kRecent; ++i) {
            rest[i] = out[i] - tone[(blocks - 4) * kBlock + i] / 32768.0;
        }
        // The hum's RMS is 0.09; what is left is under a fortieth of it (the
        // print places a line to a few hundredths of a bin).
        EXPECT_LT(Rms(rest), 0.09 / 40) << hz;
    }
}

TEST(NoiseLines, BroadbandPrintHasNoLines) {
    auto sa = WithPrintOf(test::Render({}, 10 * kBlock, 0, 0.05, 9));
    std::vector<double> out(kRecent);
    EXPECT_FALSE(sa->RemoveNoiseLines(0, sa->GetRecentSamples(-3), kRecent, out.data()));
    sa->SetNoiseReduction(0, false, nullptr);
    auto hum = WithPrintOf(test::Render({{60.0, 0.1}}, 10 * kBlock, 0, 0.0, 3));
    EXPECT_TRUE(hum->RemoveNoiseLines(0, hum->GetRecentSamples(-3), kRecent, out.data()));
    hum->SetNoiseReduction(0, false, nullptr);  // off: nothing is removed
    EXPECT_FALSE(hum->RemoveNoiseLines(0, hum->GetRecentSamples(-3), kRecent, out.data()));
}

}  // namespace
}  // namespace svt
