// Tones in hum and noise through the real PitchAnalyzer, with and without a
// noise print of that hum or noise: the print must not make the tuner deaf
// to notes near the noise, and with it hum must not pull the reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "analysis/PitchScale.h"
#include "analysis/tests/support/signals.h"

namespace svt::test {
namespace {

enum class Noise { Hum50, Hum60, Pink };

constexpr int kNoiseBlocks = 12, kToneBlocks = 16, kSettleBlocks = 4;

// The noise alone, `blocks` long, at an RMS `dB` below a 0.5 sine.
std::vector<double> MakeNoise(Noise kind, double dB, int blocks, uint32_t seed) {
    const size_t n = size_t(blocks) * 2048;
    const double rms = 0.5 / std::sqrt(2.0) * std::pow(10.0, -dB / 20.0);
    std::vector<double> out(n);
    if (kind == Noise::Pink) {
        // White noise through Kellet's pink filter, scaled to the RMS.
        std::mt19937 rng(seed);
        std::normal_distribution<double> white(0.0, 1.0);
        double b[7] = {};
        for (double& v : out) {
            const double w = white(rng);
            b[0] = 0.99886 * b[0] + w * 0.0555179;
            b[1] = 0.99332 * b[1] + w * 0.0750759;
            b[2] = 0.96900 * b[2] + w * 0.1538520;
            b[3] = 0.86650 * b[3] + w * 0.3104856;
            b[4] = 0.55000 * b[4] + w * 0.5329522;
            b[5] = -0.7616 * b[5] - w * 0.0168980;
            v = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
            b[6] = w * 0.115926;
        }
    } else {
        // Mains hum: the line frequency with a third harmonic 10 dB down.
        const double f = kind == Noise::Hum50 ? 50.0 : 60.0;
        for (size_t i = 0; i < n; ++i) {
            const double t = i / 44100.0;
            out[i] = std::sin(2 * std::numbers::pi * f * t + 0.3) +
                     0.316 * std::sin(2 * std::numbers::pi * 3 * f * t + 1.1);
        }
    }
    double sum = 0.0;
    for (double v : out) sum += v * v;
    const double scale = rms / std::sqrt(sum / n);
    for (double& v : out) v *= scale;
    return out;
}

std::vector<int16_t> Mix(const std::vector<int16_t>& tone, const std::vector<double>& noise) {
    std::vector<int16_t> out(noise.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const double x = noise[i] + (i < tone.size() ? tone[i] / 32768.0 : 0.0);
        out[i] = int16_t(std::lround(std::clamp(x, -1.0, 32767.0 / 32768.0) * 32768.0));
    }
    return out;
}

struct Reading {
    double pitched = 0.0;   // share of the tone's steady blocks with a pitch
    double p90Cents = 0.0;  // error 90 % of the pitched blocks stay within
    double worstCents = 0.0;
};

// Noise alone (a print of it taken when `withPrint`), then tone and noise.
Reading Analyze(double f0, Noise kind, double dB, bool withPrint, uint32_t seed,
                double amplitude = 0.5) {
    CollectingListener listener;
    auto analyzer = PitchAnalyzer::Create(&listener, {});
    const std::vector<double> noise = MakeNoise(kind, dB, kNoiseBlocks + kToneBlocks, seed);
    const std::vector<int16_t> lead(
        Mix({}, std::vector<double>(noise.begin(), noise.begin() + kNoiseBlocks * 2048)));
    std::vector<double> hz;
    CollectingListener::Collect(&hz);
    if (withPrint) analyzer->CaptureNoisePrint();
    analyzer->PushSamples(lead.data(), uint32_t(lead.size()));
    if (withPrint) {
        EXPECT_EQ(listener.print0.size(), 2048u);
        analyzer->SetNoiseReduction(true, listener.print0.data(), listener.print1.data());
    }
    const std::vector<double> rest(noise.begin() + kNoiseBlocks * 2048, noise.end());
    const std::vector<int16_t> tone =
        Mix(Render({{f0, amplitude, 0.0}}, rest.size(), 0, 0.0, seed), rest);
    hz.clear();
    analyzer->PushSamples(tone.data(), uint32_t(tone.size()));
    CollectingListener::Collect(nullptr);

    std::vector<double> errors;
    int steady = 0;
    for (size_t b = kSettleBlocks; b < hz.size(); ++b, ++steady)
        if (hz[b] > 0.0) errors.push_back(std::fabs(Cents(hz[b], f0)));
    Reading r;
    r.pitched = double(errors.size()) / steady;
    if (!errors.empty()) {
        std::sort(errors.begin(), errors.end());
        r.p90Cents = errors[(errors.size() * 9 + 9) / 10 - 1];
        r.worstCents = errors.back();
    }
    return r;
}

const char* Name(Noise k) {
    return k == Noise::Hum50 ? "hum50" : k == Noise::Hum60 ? "hum60" : "pink";
}

// The distance in Hz from f to the nearest line of the hum (the mains
// frequency and its third harmonic); infinity for pink noise.
double FromHumLine(double f, Noise kind) {
    if (kind == Noise::Pink) return INFINITY;
    const double mains = kind == Noise::Hum50 ? 50.0 : 60.0;
    return std::min(std::fabs(f - mains), std::fabs(f - 3 * mains));
}

// Notes from A1 to C6 at sub-bin detunings, in hum 12 dB and pink noise
// 20 dB below the tone: the print never lowers the share of pitched blocks,
// and with it no block is read off the note. A tone within a bin of a hum
// line is left out: there tone and line share the same bins and the same
// period, and cannot be told apart.
TEST(NoisePrint, KeepsNotesNearTheNoise) {
    struct Case {
        Noise kind;
        double dB;
    } cases[] = {{Noise::Hum50, 12.0}, {Noise::Hum60, 12.0}, {Noise::Pink, 20.0}};
    const bool report = std::getenv("SVT_ACCURACY_REPORT") != nullptr;
    for (const Case& c : cases) {
        uint32_t seed = 1;
        for (int note = 33; note <= 84; note += 3) {
            for (double detune : {-0.31, 0.17}) {
                const double f0 = NoteHz(note + detune);
                ++seed;
                if (FromHumLine(f0, c.kind) < kBinWidth) continue;
                const Reading without = Analyze(f0, c.kind, c.dB, false, seed);
                const Reading with = Analyze(f0, c.kind, c.dB, true, seed);
                if (report)
                    std::printf("%s\t%d\t%.2f\t%.2f\t%.2f\t%.2f\n", Name(c.kind), note,
                                without.pitched, with.pitched, without.p90Cents, with.p90Cents);
                EXPECT_GE(with.pitched, without.pitched) << Name(c.kind) << " note " << note;
                EXPECT_GE(with.pitched, 0.9) << Name(c.kind) << " note " << note;
                EXPECT_LT(with.worstCents, 50.0) << Name(c.kind) << " note " << note;
            }
        }
    }
}

// The noise alone, with its print: no block reads a pitch (without the print
// the hum reads as its own pitch).
TEST(NoisePrint, NoiseAloneWithItsPrintHasNoPitch) {
    for (Noise kind : {Noise::Hum50, Noise::Hum60, Noise::Pink})
        for (double dB : {6.0, 12.0, 20.0})
            for (uint32_t seed : {3u, 4u})
                EXPECT_EQ(Analyze(440.0, kind, dB, true, seed, 0.0).pitched, 0.0)
                    << Name(kind) << " " << dB << " dB seed " << seed;
}

// Hum 12 dB below a tone, with its print, moves the reading by less than a
// cent (90 % of the blocks) wherever the tone stands three bins or more from
// every hum line; without the print the hum pulls low notes by 5 to 20
// cents. Other notes, detunings and seeds than the test above.
TEST(NoisePrint, HumWithItsPrintMovesTheReadingLessThanACent) {
    const bool report = std::getenv("SVT_ACCURACY_REPORT") != nullptr;
    uint32_t seed = 100;
    for (Noise kind : {Noise::Hum50, Noise::Hum60}) {
        for (int note = 35; note <= 83; note += 4) {
            for (double detune : {-0.12, 0.38}) {
                const double f0 = NoteHz(note + detune);
                ++seed;
                if (FromHumLine(f0, kind) < 3 * kBinWidth) continue;
                const Reading with = Analyze(f0, kind, 12.0, true, seed);
                if (report)
                    std::printf("pull %s\t%d\t%.2f\t%.3f\n", Name(kind), note, with.pitched,
                                with.p90Cents);
                EXPECT_GE(with.pitched, 0.9) << Name(kind) << " note " << note;
                EXPECT_LT(with.p90Cents, 1.0)
                    << Name(kind) << " note " << note << " detune " << detune;
            }
        }
    }
}

// A print of hum taken, the hum gone: a clean sine reads as it does without
// any print, to a twentieth of a cent.
TEST(NoisePrint, HumPrintLeavesCleanTonesExact) {
    for (int note = 36; note <= 84; note += 6) {
        const double f0 = NoteHz(note + 0.23);
        const auto readings = [&](bool withPrint) {
            CollectingListener listener;
            auto analyzer = PitchAnalyzer::Create(&listener, {});
            const std::vector<int16_t> hum =
                Mix({}, MakeNoise(note % 12 ? Noise::Hum50 : Noise::Hum60, 12.0, kNoiseBlocks, 7));
            if (withPrint) {
                analyzer->CaptureNoisePrint();
                analyzer->PushSamples(hum.data(), uint32_t(hum.size()));
                EXPECT_EQ(listener.print0.size(), 2048u);
                analyzer->SetNoiseReduction(true, listener.print0.data(), listener.print1.data());
            }
            const std::vector<int16_t> tone =
                Render({{f0, 0.5, 0.0}}, kToneBlocks * 2048, 0, 0.0, 7);
            std::vector<double> hz;
            CollectingListener::Collect(&hz);
            analyzer->PushSamples(tone.data(), uint32_t(tone.size()));
            CollectingListener::Collect(nullptr);
            return hz;
        };
        const std::vector<double> plain = readings(false), printed = readings(true);
        ASSERT_EQ(plain.size(), printed.size());
        for (size_t b = kSettleBlocks; b < plain.size(); ++b) {
            ASSERT_GT(printed[b], 0.0) << "note " << note << " block " << b;
            EXPECT_LT(std::fabs(Cents(printed[b], plain[b])), 0.05)
                << "note " << note << " block " << b;
        }
    }
}

}  // namespace
}  // namespace svt::test
