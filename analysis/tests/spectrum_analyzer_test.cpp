#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/SpectrumAnalyzer.h"
#include "testsupport/Signals.h"

namespace svt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::unique_ptr<SpectrumAnalyzer> MakeAnalyzer() {
    auto sa = SpectrumAnalyzer::Create(44100, 2048, 16, 6144);
    EXPECT_TRUE(sa);
    EXPECT_EQ(sa->AddChannel(11025, 2048), 0);
    EXPECT_EQ(sa->AddChannel(44100, 2048), 1);
    return sa;
}

std::vector<int16_t> Ramp(int first) {
    std::vector<int16_t> block(2048);
    for (int i = 0; i < 2048; ++i) block[i] = static_cast<int16_t>(first + i);
    return block;
}

TEST(SpectrumAnalyzer, AddChannelRefusesRatesAndSizesItCannotServe) {
    struct Case {
        uint32_t rate, fft;
        int want;
    };
    const Case cases[] = {
        {0, 2048, -1},     {48000, 2048, -1}, {10000, 2048, -1},  // rate
        {11025, 4096, -1},  // frame would reach past the 1536-sample mirror
        {44100, 3000, -1},  // not a power of two
        {22050, 1024, 0},  {11025, 2048, 1},  {44100, 2048, 2},
    };
    auto sa = SpectrumAnalyzer::Create(44100, 2048, 16, 6144);
    ASSERT_TRUE(sa);
    for (const Case& c : cases)
        EXPECT_EQ(sa->AddChannel(c.rate, c.fft), c.want) << c.rate << "/" << c.fft;
}

TEST(SpectrumAnalyzer, FirstBlockFillsTheLowRateFrameFromTheEnd) {
    auto sa = MakeAnalyzer();
    const auto block = Ramp(1);
    sa->PushBlock(block.data(), 2048);
    EXPECT_EQ(sa->GetBlockCount(), 1u);
    const double* frame = sa->GetFrame(0, 0);
    ASSERT_TRUE(frame);
    for (int i = 0; i < 1536; ++i) ASSERT_EQ(frame[i], 0.0) << i;
    for (int i = 0; i < 512; ++i) ASSERT_EQ(frame[1536 + i], block[4 * i] / 32768.0) << i;
    const double* full = sa->GetFrame(1, 0);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(full[i], block[i] / 32768.0);
}

TEST(SpectrumAnalyzer, RecentSamplesAreTheNewestFourBlocksAcrossTheRingEnd) {
    auto sa = MakeAnalyzer();
    // 18 blocks: the ring of 16 wraps, so the newest four straddle its end.
    for (int b = 0; b < 18; ++b) {
        const auto block = Ramp(b * 1000);
        sa->PushBlock(block.data(), 2048);
    }
    const double* recent = sa->GetRecentSamples(-3);
    ASSERT_TRUE(recent);
    for (int b = 0; b < 4; ++b)
        for (int i : {0, 1, 2047})
            EXPECT_EQ(recent[b * 2048 + i], (static_cast<int16_t>((14 + b) * 1000 + i)) / 32768.0);
    // The low-rate frame of the newest block is still contiguous.
    const double* frame = sa->GetFrame(0, 0);
    EXPECT_EQ(frame[2047], static_cast<int16_t>(17 * 1000 + 2044) / 32768.0);
    EXPECT_EQ(frame[0], static_cast<int16_t>(14 * 1000 + 0) / 32768.0);
}

TEST(SpectrumAnalyzer, WrongBlockSizesAndBadOffsetsChangeAndYieldNothing) {
    auto sa = MakeAnalyzer();
    const auto block = Ramp(5);
    sa->PushBlock(block.data(), 2047);
    sa->PushBlock(nullptr, 2048);
    EXPECT_EQ(sa->GetBlockCount(), 0u);
    EXPECT_EQ(sa->GetFrame(0, 0)[2047], 0.0);

    sa->PushBlock(block.data(), 2048);
    struct Case {
        int channel, offset;
    };
    for (const Case c : {Case{0, 1}, Case{0, -16}, Case{2, 0}, Case{-1, 0}}) {
        EXPECT_EQ(sa->GetLogSpectrum(c.channel, c.offset), nullptr);
        EXPECT_EQ(sa->GetCleanSpectrum(c.channel, c.offset), nullptr);
        EXPECT_EQ(sa->GetFrame(c.channel, c.offset), nullptr);
        EXPECT_EQ(sa->GetLevel(c.channel, c.offset), 1.0);
    }
    EXPECT_EQ(sa->GetRecentSamples(1), nullptr);
    EXPECT_EQ(sa->GetRecentSamples(-16), nullptr);
    EXPECT_NE(sa->GetLogSpectrum(0, -15), nullptr);
    // Setters on a missing channel do nothing and getters say no.
    sa->StartNoiseCapture(7);
    EXPECT_FALSE(sa->IsCapturingNoise(7));
    EXPECT_FALSE(sa->GetNoisePrint(7, nullptr));
}

TEST(SpectrumAnalyzer, SilenceGivesMinusInfinityEverywhere) {
    auto sa = MakeAnalyzer();
    const std::vector<int16_t> silence(2048, 0);
    sa->PushBlock(silence.data(), 2048);
    for (int ch : {0, 1}) {
        EXPECT_EQ(sa->GetLevel(ch, 0), -kInf);
        const double* log = sa->GetLogSpectrum(ch, 0);
        EXPECT_TRUE(std::all_of(log, log + 2048, [](double v) { return v == -kInf; }));
    }
}

TEST(SpectrumAnalyzer, SineShowsAtItsBinWithItsLevel) {
    auto sa = MakeAnalyzer();
    // 1076.66 Hz lies exactly on bin 200 at 11025 Hz and bin 50 at 44100 Hz.
    const auto tone = test::Sine(200 * 11025.0 / 2048, 0.5, 2048 * 4);
    for (int b = 0; b < 4; ++b) sa->PushBlock(tone.data() + b * 2048, 2048);
    const double* low = sa->GetLogSpectrum(0, 0);
    const double* full = sa->GetLogSpectrum(1, 0);
    EXPECT_EQ(std::max_element(low, low + 1024) - low, 200);
    EXPECT_EQ(std::max_element(full, full + 1024) - full, 50);
    // Upper half mirrors the lower.
    EXPECT_NEAR(full[2048 - 50], full[50], 1e-9);
    EXPECT_NEAR(sa->GetLevel(1, 0), 20 * std::log(0.5), 0.01);
    // Clean equals log while noise reduction is off.
    EXPECT_TRUE(std::equal(low, low + 2048, sa->GetCleanSpectrum(0, 0)));
}

TEST(SpectrumAnalyzer, NoisePrintIsTheFlooredMeanOfTenBlocks) {
    auto sa = MakeAnalyzer();
    const auto noise = test::HarmonicTone(300, 0.2, 6, 1.0, 2048 * 12);
    sa->PushBlock(noise.data(), 2048);  // a block before the capture does not count
    sa->StartNoiseCapture(0);
    double print[2048];
    for (int b = 1; b <= 10; ++b) {
        EXPECT_TRUE(sa->IsCapturingNoise(0));
        EXPECT_FALSE(sa->GetNoisePrint(0, print));
        sa->PushBlock(noise.data() + b * 2048, 2048);
    }
    EXPECT_FALSE(sa->IsCapturingNoise(0));
    ASSERT_TRUE(sa->GetNoisePrint(0, print));

    std::vector<double> want(2048, 0.0);
    for (int o = -9; o <= 0; ++o)
        for (int k = 0; k < 2048; ++k) want[k] += 0.1 * sa->GetLogSpectrum(0, o)[k];
    double mean = 0;
    for (double v : want) mean += v / 2048;
    for (int k = 0; k < 2048; ++k) {
        ASSERT_NEAR(print[k], std::max(want[k] - mean, 0.0), 1e-9) << k;
    }
    EXPECT_TRUE(std::any_of(print, print + 2048, [](double v) { return v > 0; }));

    // With noise reduction on, the next block of the same noise is noise in
    // (nearly) every bin, and such a bin drops by the print; no bin drops
    // further or rises, and the upper half still mirrors the lower.
    sa->SetNoiseReduction(0, true, nullptr);
    sa->PushBlock(noise.data() + 11 * 2048, 2048);
    const double* log = sa->GetLogSpectrum(0, 0);
    const double* clean = sa->GetCleanSpectrum(0, 0);
    int dropped = 0;
    for (int k = 0; k < 2048; ++k) {
        ASSERT_LE(clean[k], log[k]) << k;
        ASSERT_GE(clean[k], log[k] - print[k] - 1e-12) << k;
        if (clean[k] == log[k] - print[k]) ++dropped;
        if (k > 0) ASSERT_EQ(clean[k], clean[(2048 - k) % 2048]) << k;
    }
    EXPECT_GT(dropped, 2048 * 95 / 100);
    // Channel 1 was never captured: its print is zero and its clean is its log.
    double print1[2048];
    ASSERT_TRUE(sa->GetNoisePrint(1, print1));
    EXPECT_TRUE(std::all_of(print1, print1 + 2048, [](double v) { return v == 0.0; }));

    sa->ClearNoisePrint(0);
    ASSERT_TRUE(sa->GetNoisePrint(0, print));
    EXPECT_TRUE(std::all_of(print, print + 2048, [](double v) { return v == 0.0; }));
}

TEST(SpectrumAnalyzer, PrintCapturedFromDigitalSilenceStaysFinite) {
    // Silent bins hold minus infinity; a print built from them must not turn
    // later spectra into NaN or minus infinity.
    auto sa = MakeAnalyzer();
    const std::vector<int16_t> silence(2048, 0);
    sa->StartNoiseCapture(0);
    for (int b = 0; b < 10; ++b) sa->PushBlock(silence.data(), 2048);
    double print[2048];
    ASSERT_TRUE(sa->GetNoisePrint(0, print));
    EXPECT_TRUE(std::all_of(print, print + 2048, [](double v) { return v == 0.0; }));

    sa->SetNoiseReduction(0, true, nullptr);
    const auto tone = test::Sine(440, 0.5, 2048 * 4);
    for (int b = 0; b < 4; ++b) sa->PushBlock(tone.data() + b * 2048, 2048);
    const double* clean = sa->GetCleanSpectrum(0, 0);
    EXPECT_TRUE(std::all_of(clean, clean + 2048, [](double v) { return std::isfinite(v); }));

    // A print given by the caller replaces the stored one.
    std::vector<double> given(2048, 1.5);
    sa->SetNoiseReduction(0, true, given.data());
    ASSERT_TRUE(sa->GetNoisePrint(0, print));
    EXPECT_EQ(print[100], 1.5);
}

}  // namespace
}  // namespace svt
