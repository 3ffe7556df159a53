// Accuracy of the three detectors across the keyboard, through the real
// PitchAnalyzer, on tones the test makes itself. Each row holds the error
// (cents) that 90 % of the steady blocks of every note must stay within; the
// notes a row leaves out are those where the detector misreads the tone (see
// the comments at the table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/tests/support/signals.h"

namespace svt::test {
namespace {

enum class Tone { Sine, Sawtooth, MissingFundamental, Pluck, String };

struct AccuracyRow {
    const char* name;
    Tone tone;
    InstrumentMode mode;
    double B;
    int lowNote, highNote;
    double tolerance;  // cents
    // Refined below bin 200 by the autocorrelation, whose result is a whole
    // number of samples: add the half-sample bound 0.5 * f / 44100.
    bool wholeLags;
};

double HalfLagCents(double hz) {
    return 1200.0 * std::log2(1.0 + 0.5 * hz / 44100.0);
}

constexpr int kSilentBlocks = 4, kToneBlocks = 24;
constexpr int kFirstSteadyBlock = kSilentBlocks + 4;  // the 4-block frame is full of tone
constexpr double kDetune = 0.13;                      // semitones: between the bins

std::vector<Partial> Partials(const AccuracyRow& row, double f0) {
    switch (row.tone) {
        case Tone::Sine:
            return {{f0, 0.5, 0.0}};
        case Tone::Sawtooth:
            return Harmonics(f0, 0.5);
        case Tone::MissingFundamental:
            return Harmonics(f0, 0.5, 2);
        case Tone::Pluck:
            return Pluck(f0, 0.6);
        case Tone::String:
            return StretchedString(f0, row.B, 0.5);
    }
    return {};
}

// The error (cents) that 90 % of the steady blocks stay within; blocks
// without pitch count as infinitely wrong.
double ErrorOf90Percent(const std::vector<double>& hz, double f0) {
    std::vector<double> errors;
    for (size_t b = kFirstSteadyBlock; b < hz.size(); ++b)
        errors.push_back(hz[b] > 0.0 ? std::fabs(Cents(hz[b], f0)) : INFINITY);
    std::sort(errors.begin(), errors.end());
    return errors[(errors.size() * 9 + 9) / 10 - 1];
}

class Accuracy : public ::testing::TestWithParam<AccuracyRow> {};

TEST_P(Accuracy, EveryNoteWithinTolerance) {
    const AccuracyRow& row = GetParam();
    RunConfig config;
    config.mode = row.mode;
    config.inharmonicity = row.B;
    for (int note = row.lowNote; note <= row.highNote; ++note) {
        const double f0 = NoteHz(note + kDetune);
        const std::vector<double> hz = AnalyzeOffline(
            Render(Partials(row, f0), 2048 * kToneBlocks, 2048 * kSilentBlocks, 1e-4), config);
        ASSERT_EQ(hz.size(), size_t(kSilentBlocks + kToneBlocks));
        const double error = ErrorOf90Percent(hz, f0);
        const double tolerance = row.tolerance + (row.wholeLags ? HalfLagCents(f0) : 0.0);
        EXPECT_LE(error, tolerance) << row.name << ": note " << note << " (" << f0 << " Hz)";
    }
}

// Measured limits of the detection algorithm:
// - A sine below bin 200 (1077 Hz) is refined by the autocorrelation, in
//   whole 44100 Hz sample lags; the lowest notes carry few periods in the
//   8192 samples, so the correlation peak wanders by several samples.
// - Above that, the spline through the Hamming main lobe overshoots: a peak
//   is placed up to 0.44 bin off its centre (2.6 cents at 1500 Hz, 19 cents
//   for a piano fundamental near 200 Hz, which is not refined further).
// - Left out: a pure sine at notes 40-41 (83-88 Hz) is read a twelfth low;
//   a missing fundamental above note 84 is read an octave high, and above
//   note 100 none of its partials is in the spectrum; stretched partials with
//   B = 0.0025 below note 72 are misread by the autocorrelation.
const AccuracyRow kRows[] = {
    {"GeneralSineLowest", Tone::Sine, General, 0.0, 21, 25, 13.0, false},
    {"GeneralSineLow", Tone::Sine, General, 0.0, 26, 39, 6.0, false},
    {"GeneralSineMiddle", Tone::Sine, General, 0.0, 42, 84, 3.0, true},
    {"GeneralSineHigh", Tone::Sine, General, 0.0, 85, 108, 3.0, false},
    {"GeneralSawtooth", Tone::Sawtooth, General, 0.0, 21, 108, 3.5, false},
    {"GeneralMissingFundamental", Tone::MissingFundamental, General, 0.0, 21, 84, 3.0, false},
    {"GeneralMissingFundamentalHigh", Tone::MissingFundamental, General, 0.0, 97, 100, 1.5, false},
    {"GuitarPluckLowest", Tone::Pluck, Guitar, 0.0, 21, 26, 13.0, false},
    {"GuitarPluck", Tone::Pluck, Guitar, 0.0, 27, 84, 7.0, false},
    {"GuitarPluckHigh", Tone::Pluck, Guitar, 0.0, 85, 108, 2.0, false},
    {"PianoHarmonicLow", Tone::String, Piano, 0.0, 21, 54, 3.5, false},
    {"PianoHarmonicMiddle", Tone::String, Piano, 0.0, 55, 84, 19.0, false},
    {"PianoHarmonicHigh", Tone::String, Piano, 0.0, 85, 108, 3.0, false},
    {"PianoStretchedLow", Tone::String, Piano, 0.00025, 21, 54, 19.0, false},
    {"PianoStretchedMiddle", Tone::String, Piano, 0.00025, 55, 84, 19.0, false},
    {"PianoStretchedHigh", Tone::String, Piano, 0.00025, 85, 108, 3.0, false},
    {"PianoVeryStiffHigh", Tone::String, Piano, 0.0025, 72, 108, 8.0, false},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, Accuracy, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A pluck after silence: the attack blocks give no pitch, then the note is
// read and, once locked, followed as it dies away.
TEST(AccuracyPluck, SilentDuringTheAttackThenOnPitch) {
    for (int note : {40, 57, 69, 76}) {
        const double f0 = NoteHz(note + kDetune);
        for (InstrumentMode mode : {Guitar, Piano}) {
            RunConfig config;
            config.mode = mode;
            config.inharmonicity = 0.0;
            const std::vector<double> hz =
                AnalyzeOffline(Render(Pluck(f0, 0.6), 2048 * 30, 2048 * 6, 1e-4), config);
            EXPECT_EQ(hz[6], 0.0) << "attack, note " << note << " mode " << mode;
            int pitched = 0;
            for (size_t b = 7; b < hz.size(); ++b) {
                if (hz[b] == 0.0) continue;
                ++pitched;
                EXPECT_LT(std::fabs(Cents(hz[b], f0)), 20.0) << "note " << note << " block " << b;
            }
            EXPECT_GE(pitched, 20) << "note " << note << " mode " << mode;
        }
    }
}

}  // namespace
}  // namespace svt::test
