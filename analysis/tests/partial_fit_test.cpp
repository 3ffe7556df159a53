// Placing a single partial of the recent input between the bins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/PartialFit.h"
#include "analysis/PitchScale.h"
#include "testsupport/Signals.h"

namespace svt {
namespace {

// The newest 8192 samples ending `end` samples into the rendering, scaled to
// -1..1 as the analyzer hands them over.
std::vector<double> Recent(const std::vector<int16_t>& pcm, size_t end) {
    std::vector<double> r(8192);
    for (size_t i = 0; i < r.size(); ++i) r[i] = pcm[end - r.size() + i] / 32768.0;
    return r;
}

double Cents(double bins, double hz) {
    return 1200.0 * std::log2(bins * kBinWidth / hz);
}

TEST(FitPartial, PlacesTheFirstPartialOfLowStiffStrings) {
    // Decaying stiff strings over the lowest notes of the piano, each at two
    // of four detunings between the bins (in turn), two sets of phases and
    // three window positions, from a start 25 cents either side. The next
    // partial lies only five bins away at note 21.
    const double detunings[] = {-0.37, -0.11, 0.13, 0.41};
    double worst = 0.0;
    int worstNote = 0;
    for (int note = 21; note <= 60; ++note) {
        for (double detune : {detunings[note % 4], detunings[(note + 1) % 4]}) {
            for (uint32_t seed : {1u, 2u}) {
                const double f0 = test::NoteHz(note + detune), B = 0.0005;
                std::vector<test::Partial> partials = test::StretchedString(f0, B, 0.25);
                for (size_t n = 0; n < partials.size(); ++n) partials[n].decay = 0.7 + 0.2 * n;
                const std::vector<int16_t> pcm = test::Render(partials, 30000, 0, 1e-4, seed);
                const double first = partials[0].hz;
                for (size_t end : {8192u, 18000u, 30000u}) {
                    const std::vector<double> r = Recent(pcm, end);
                    const double start = first * kBinsPerHz * (seed == 1 ? 1.015 : 0.985);
                    const double error = std::fabs(Cents(FitPartial(start, r.data()), first));
                    if (!(error <= worst)) worst = error, worstNote = note;
                }
            }
        }
    }
    EXPECT_LE(worst, 0.05) << "note " << worstNote;
}

TEST(FitPartial, SeesNoFoldedHarmonicsAndPlacesTheRealOnes) {
    // Tones with harmonics up to 20 kHz and no fundamental: kept every fourth
    // sample without a low-pass, harmonics near 11 kHz would fold onto the
    // missing fundamental (note 77: the 15th and 17th land within a bin of
    // it). No line may be found there, and the second and third harmonics
    // are placed where they are.
    for (int note : {55, 62, 69, 75, 77, 84, 90}) {
        for (double detune : {-0.29, 0.17}) {
            const double f0 = test::NoteHz(note + detune);
            const std::vector<int16_t> pcm =
                test::Render(test::Harmonics(f0, 0.1, 2), 8192, 0, 1e-4, 3);
            const std::vector<double> r = Recent(pcm, 8192);
            const double bin = f0 * kBinsPerHz;
            EXPECT_EQ(FitPartial(bin, r.data()), 0.0) << "note " << note;
            for (int n : {2, 3}) {
                if (n * bin > kFitPartialHighestBin) continue;
                const double placed = FitPartial(n * bin + 0.4, r.data());
                EXPECT_NEAR(Cents(placed, n * f0), 0.0, 0.02)
                    << "note " << note << " harmonic " << n;
            }
        }
    }
}

TEST(FitPartial, FindsNoLineWhereThereIsNone) {
    // Silence, white noise, a line more than 1.5 bins from the start, and a
    // start outside the range it serves.
    const std::vector<double> silence(8192, 0.0);
    std::vector<double> noise(8192);
    uint32_t x = 12345;
    for (double& v : noise) v = ((x = x * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5;
    const std::vector<int16_t> pcm = test::Sine(60.0, 0.5, 8192);
    const std::vector<double> sine = Recent(pcm, 8192);
    EXPECT_EQ(FitPartial(20.0, silence.data()), 0.0);
    EXPECT_EQ(FitPartial(20.0, noise.data()), 0.0);
    EXPECT_EQ(FitPartial(60.0 * kBinsPerHz + 2.5, sine.data()), 0.0);
    EXPECT_EQ(FitPartial(2.0, sine.data()), 0.0);
    EXPECT_EQ(FitPartial(60.0 * kBinsPerHz, nullptr), 0.0);
    EXPECT_NEAR(Cents(FitPartial(60.0 * kBinsPerHz + 1.0, sine.data()), 60.0), 0.0, 0.01);
}

}  // namespace
}  // namespace svt
