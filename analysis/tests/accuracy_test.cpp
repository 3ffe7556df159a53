// Accuracy of the three detectors across the keyboard, through the real
// PitchAnalyzer, on tones the test makes itself. Each row holds the error
// (cents) that 90 % of the steady blocks of every note must stay within; the
// notes a row leaves out are those where the detector misreads the tone (see
// the comments at the table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
};

constexpr int kSilentBlocks = 4, kToneBlocks = 16;
constexpr int kFirstSteadyBlock = kSilentBlocks + 4;  // the 4-block frame is full of tone
constexpr double kDetune = 0.13;                      // semitones: between the bins

// Each note gets one of eight detunings (semitones, so the partials land at
// many places between the bins) and one of two sets of partial phases, in
// turn, so a sweep over the keyboard covers them all without multiplying
// its cost.
constexpr double kDetunings[] = {-0.37, 0.13, -0.11, 0.41, 0.29, -0.23, 0.05, -0.46};
double DetuneOf(int note) {
    return kDetunings[note % 8];
}
uint32_t PhaseSeedOf(int note) {
    return 1 + (note / 8) % 2;
}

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
            // Twenty partials at 0.5 / n would clip, and the clipping's
            // products of stretched partials fall cents from the first.
            return StretchedString(f0, row.B, 0.25);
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
        const double f0 = NoteHz(note + DetuneOf(note));
        const std::vector<double> hz =
            AnalyzeOffline(Render(Partials(row, f0), 2048 * kToneBlocks, 2048 * kSilentBlocks, 1e-4,
                                  PhaseSeedOf(note)),
                           config);
        ASSERT_EQ(hz.size(), size_t(kSilentBlocks + kToneBlocks));
        const double error = ErrorOf90Percent(hz, f0);
        const double tolerance = row.tolerance;
        EXPECT_LE(error, tolerance) << row.name << ": note " << note << " (" << f0 << " Hz)";
        if (std::getenv("SVT_ACCURACY_REPORT")) {
            std::printf("%s\t%d\t%.2f\n", row.name, note, error);
        }
    }
}

// Where the tolerance is wider than a tenth of a cent, the detector itself
// limits it:
// - Lines above bin 400 (about note 96) are placed by the spline through
//   their spectral peak alone, good to about a cent.
// - A pluck's fundamental and a very stiff string's first partial read a few
//   hundredths to tenths of a cent off while the partials die away.
// - Left out: a missing fundamental at notes 94-96 shows only its second
//   partial, a lone line that reads as itself (an octave high), and above
//   note 100 none of its partials is in the spectrum.
const AccuracyRow kRows[] = {
    {"GeneralSine", Tone::Sine, General, 0.0, 21, 84, 0.1},
    {"GeneralSineHigh", Tone::Sine, General, 0.0, 85, 108, 1.0},
    {"GeneralSawtooth", Tone::Sawtooth, General, 0.0, 21, 108, 1.0},
    {"GeneralMissingFundamental", Tone::MissingFundamental, General, 0.0, 21, 84, 0.1},
    {"GeneralMissingFundamentalUpper", Tone::MissingFundamental, General, 0.0, 85, 93, 0.5},
    {"GeneralMissingFundamentalHigh", Tone::MissingFundamental, General, 0.0, 97, 100, 0.5},
    {"GuitarPluckLowest", Tone::Pluck, Guitar, 0.0, 21, 26, 0.5},
    {"GuitarPluck", Tone::Pluck, Guitar, 0.0, 27, 84, 0.3},
    {"GuitarPluckHigh", Tone::Pluck, Guitar, 0.0, 85, 108, 1.0},
    {"PianoHarmonicLow", Tone::String, Piano, 0.0, 21, 54, 0.1},
    {"PianoHarmonicMiddle", Tone::String, Piano, 0.0, 55, 84, 0.1},
    {"PianoHarmonicHigh", Tone::String, Piano, 0.0, 85, 108, 1.0},
    {"PianoStretchedLowest", Tone::String, Piano, 0.00025, 21, 35, 0.1},
    {"PianoStretchedLow", Tone::String, Piano, 0.00025, 36, 54, 0.1},
    {"PianoStretchedMiddle", Tone::String, Piano, 0.00025, 55, 84, 0.1},
    {"PianoStretchedHigh", Tone::String, Piano, 0.00025, 85, 108, 1.0},
    {"PianoVeryStiff", Tone::String, Piano, 0.0025, 21, 108, 0.5},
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
