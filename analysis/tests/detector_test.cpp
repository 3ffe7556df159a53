// The detector stages, the lag refinement and the pluck tracker on
// hand-made spectra and samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/DetectorStages.h"
#include "analysis/DetectorTracking.h"
#include "analysis/Detectors.h"
#include "analysis/LagRefine.h"
#include "analysis/PitchScale.h"

namespace svt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A clean spectrum (2048 bins) with a noise floor near -5 and smooth lines of
// the given heights above it.
struct Line {
    double bin, height;
};
std::vector<double> Spectrum(std::initializer_list<Line> lines, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::vector<double> s(2048);
    for (double& v : s) v = -5.0 + jitter(rng);
    for (const Line& line : lines)
        for (int i = std::max(0, int(line.bin) - 6); i <= std::min(1023, int(line.bin) + 6); ++i) {
            const double d = (i - line.bin) / 1.5;
            s[i] = std::max(s[i], -5.0 + line.height * std::exp(-d * d));
        }
    return s;
}

DetectorInput Input(const std::vector<double>& spectrum) {
    DetectorInput in;
    in.log = spectrum.data();
    in.clean = spectrum.data();
    in.level = -10.0;
    return in;
}

const DetectorConfig kGeneral{General, NoteToBin(20.0), NoteToBin(109.0), 0.00025};

TEST(Detectors, GiveNoPitchForSilentOrNonFiniteSpectra) {
    const std::vector<std::vector<double>> spectra = {
        std::vector<double>(2048, -kInf),  // digital silence
        std::vector<double>(2048, kNaN),
        std::vector<double>(2048, kInf),
        [] {
            std::vector<double> s(2048);
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = i % 3 == 0 ? kNaN : (i % 3 == 1 ? kInf : -kInf);
            return s;
        }(),
    };
    for (InstrumentMode mode : {General, Guitar, Piano}) {
        PitchDetectors detectors;
        DetectorConfig cfg = kGeneral;
        cfg.mode = mode;
        for (int block = 0; block < 14; ++block)  // long enough for the tracker to lock
            for (const auto& s : spectra) {
                const DetectorInput in = Input(s);
                const double f = mode == Piano    ? detectors.DetectPiano(in, cfg)
                                 : mode == Guitar ? detectors.DetectGuitar(in, cfg)
                                                  : detectors.DetectGeneral(in, cfg);
                EXPECT_EQ(f, 0.0) << "mode " << mode << " block " << block;
            }
    }
}

TEST(NoiseFloor, SilenceLeavesTheHistoryUntouched) {
    NoiseFloorHistory history;
    FlooredSpectrum fs;
    const std::vector<double> silent(2048, -kInf);
    ComputeFloor(silent.data(), history, fs);
    EXPECT_FALSE(fs.usable);
    EXPECT_EQ(history.count, 0);
    for (double x : fs.X) ASSERT_EQ(x, 0.0);

    // The first block after silence is measured against its own floor.
    const std::vector<double> tone = Spectrum({{300.0, 15.0}});
    ComputeFloor(tone.data(), history, fs);
    EXPECT_TRUE(fs.usable);
    EXPECT_EQ(history.count, 1);
    EXPECT_NEAR(fs.floor, -5.17, 0.05);
    EXPECT_NEAR(fs.X[300], 15.0 + (-5.0 - fs.floor), 0.3);

    PitchDetectors detectors;
    const DetectorInput in = Input(silent);
    detectors.DetectGeneral(in, kGeneral);
    EXPECT_NEAR(detectors.DetectGeneral(Input(tone), kGeneral) * kBinsPerHz, 300.0, 0.1);
}

TEST(DetectGeneral, LoneLineIsItsOwnFundamental) {
    const std::vector<double> s = Spectrum({{300.3, 15.0}});
    NoiseFloorHistory history;
    FlooredSpectrum fs;
    ComputeFloor(s.data(), history, fs);
    const StrongestPeak sp = FindStrongestPeak(fs.X, kGeneral.lowBin, kGeneral.highBin);
    ASSERT_EQ(sp.peak, 300);
    const CandidateScores scores =
        ScoreCandidates(fs.X, sp.peak, sp.strongest, kGeneral, false, 0.0);
    EXPECT_EQ(DivisorCascade(scores, sp.strongest, fs.mean, fs.X, kGeneral), 1);

    // The synthetic line is a Gaussian in log units, sharper than a real
    // window's lobe: its spline vertex lies within a sixth of a bin.
    PitchDetectors detectors;
    EXPECT_NEAR(detectors.DetectGeneral(Input(s), kGeneral) * kBinsPerHz, 300.3, 0.16);
}

TEST(DetectGeneral, FindsTheFundamentalOfAComb) {
    // Harmonics 2..6 of bin 90.4 (486.7 Hz), the fundamental itself missing.
    const std::vector<double> s =
        Spectrum({{180.8, 14.0}, {271.2, 13.0}, {361.6, 12.0}, {452.0, 11.0}, {542.4, 10.0}});
    PitchDetectors detectors;
    EXPECT_NEAR(detectors.DetectGeneral(Input(s), kGeneral) * kBinsPerHz, 90.4, 0.1);
}

TEST(DetectGeneral, PeakAbove1000GivesNoPitch) {
    // The line at 1001 is the strongest and nothing below reaches 90 % of it.
    PitchDetectors detectors;
    EXPECT_EQ(detectors.DetectGeneral(Input(Spectrum({{500.5, 12.0}, {1001.0, 14.0}})), kGeneral),
              0.0);
    EXPECT_GT(detectors.DetectGeneral(Input(Spectrum({{495.0, 12.0}, {990.0, 14.0}})), kGeneral),
              0.0);
}

TEST(DivisorCascade, TriesTheFurtherDivisorsInTheOrderOfTheirScores) {
    // Peaks at 120, 160, 240, 320 and 360: p = 240 passes the comb tests for
    // m = 2 (probes 1 and 3 at 120, 360) and m = 3 (probes 2 and 4 at 160,
    // 320) but not for m = 6.
    const std::vector<double> s =
        Spectrum({{120.0, 12.0}, {160.0, 12.0}, {240.0, 12.0}, {320.0, 12.0}, {360.0, 12.0}});
    NoiseFloorHistory history;
    FlooredSpectrum fs;
    ComputeFloor(s.data(), history, fs);
    const double strongest = 12.0, p = 240.0;
    ASSERT_FALSE(SubharmonicTest(6, kGeneral, p, strongest, fs.mean, fs.X, kDetectorBins));
    ASSERT_TRUE(SubharmonicTest(3, kGeneral, p, strongest, fs.mean, fs.X, kDetectorBins));
    ASSERT_TRUE(SubharmonicTest(2, kGeneral, p, strongest, fs.mean, fs.X, kDetectorBins));

    struct Case {
        double score3, score2;
        int expected;
    } cases[] = {{3.0, 4.0, 2}, {4.0, 3.0, 3}, {3.5, 3.5, 2}};
    for (const Case& c : cases) {
        CandidateScores scores;
        scores.bestDivisor = 6;
        scores.best = {p / 6, 0.0, 0.0, 5.0};
        scores.records[6] = scores.best;
        scores.records[3].score = c.score3;
        scores.records[2].score = c.score2;
        EXPECT_EQ(DivisorCascade(scores, strongest, fs.mean, fs.X, kGeneral), c.expected)
            << c.score3 << " " << c.score2;
    }
    // A best score of 7 or more is taken as it stands.
    CandidateScores sure;
    sure.bestDivisor = 6;
    sure.best = {p / 6, 0.0, 0.0, 7.0};
    EXPECT_EQ(DivisorCascade(sure, strongest, fs.mean, fs.X, kGeneral), 6);
}

// A pure tone as the 8192 recent samples at 44100 Hz.
std::vector<double> Tone(double hz, double phase = 0.4) {
    std::vector<double> r(kRecentSamples);
    for (int i = 0; i < kRecentSamples; ++i)
        r[i] = 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / 44100.0 + phase);
    return r;
}

TEST(LagRefine, PlacesThePeriodBetweenSamplesAtEveryPhase) {
    // A whole-sample lag would be up to 20 cents off near 1 kHz. Swept over
    // 30..1070 Hz (periods from 1470 down to 41 samples, many fractions of a
    // sample between), eight phases, and a start 7 cents either side.
    double worst = 0.0, worstHz = 0.0;
    for (double hz = 30.0; hz <= 1070.0; hz *= 1.025) {
        for (int k = 0; k < 8; ++k) {
            const std::vector<double> r = Tone(hz, 2.0 * std::numbers::pi * k / 8);
            for (double start : {0.996, 1.004}) {
                const double bins = LagRefine(hz * kBinsPerHz * start, r.data());
                const double cents = std::fabs(1200.0 * std::log2(bins * kBinWidth / hz));
                if (cents > worst) worst = cents, worstHz = hz;
            }
        }
    }
    EXPECT_LE(worst, 0.05) << "at " << worstHz << " Hz";
}

TEST(LagRefine, FollowsThePeakPastTheEdgeOfItsWindow) {
    // A start more than 1.5 bins off (a line pulled aside by hum in the
    // spectrum) puts the correlation maximum on the edge of the lag window;
    // it is followed uphill to the period instead of read as the edge lag.
    for (double hz = 40.0; hz <= 400.0; hz *= 1.13) {
        const std::vector<double> r = Tone(hz);
        for (double offset : {-2.0, 2.0, 2.5}) {
            const double bins = LagRefine(hz * kBinsPerHz + offset, r.data());
            EXPECT_NEAR(1200.0 * std::log2(bins * kBinWidth / hz), 0.0, 0.05)
                << hz << " Hz, start " << offset << " bins off";
        }
    }
}

TEST(LagRefine, IsUnbiasedForTheLowestNotes) {
    // With few periods in the window the correlation peak moves with the
    // phase, but on average it sits on the period. A correlation whose sums
    // shrink with the lag would read these tones 10-15 cents sharp.
    for (double hz : {29.0, 36.0, 45.0}) {
        double sum = 0.0;
        const int phases = 16;
        for (int i = 0; i < phases; ++i) {
            const std::vector<double> r = Tone(hz, 2.0 * std::numbers::pi * i / phases);
            sum += 1200.0 * std::log2(LagRefine(hz * kBinsPerHz, r.data()) * kBinWidth / hz);
        }
        EXPECT_LT(std::fabs(sum / phases), 3.0) << hz;
    }
}

TEST(LagRefine, LeavesEstimatesItCannotMeasureAlone) {
    const std::vector<double> r = Tone(440.0);
    struct Case {
        double f;
        const double* recent;
    } cases[] = {
        {1.0, r.data()},     // f - 1.5 <= 0
        {2.0, r.data()},     // the longest lag (16385) would not fit in the 8192 samples
        {1100.0, r.data()},  // f +- 1.5 bins is under 0.05 semitone
        {81.7, nullptr},     // no samples
        {kNaN, r.data()},
    };
    for (const Case& c : cases) {
        const double out = LagRefine(c.f, c.recent);
        if (std::isnan(c.f)) {
            EXPECT_TRUE(std::isnan(out));
        } else {
            EXPECT_EQ(out, c.f) << c.f;
        }
    }
}

TEST(NearestStretchedPartial, FollowsTheStretch) {
    struct Case {
        double bin, F, B;
        int expected;
    } cases[] = {
        {100.5, 20.0, 0.0, 5},      // plain multiples
        {130.8, 20.0, 0.0025, 6},   // 6th partial at 6 * 1.09 * 20; rounding says 7
        {281.0, 20.0, 0.0025, 11},  // 11th at 11 * 1.3025 * 20 = 286.6; 10th at 250
        {15.0, 20.0, 0.0004, 1},    // below the fundamental
        {50.0, 0.0, 0.0004, 1},     // no fundamental
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestStretchedPartial(c.bin, c.F, c.B), c.expected) << c.bin << " " << c.B;
}

TEST(PluckTracker, LocksOnTheMostCommonPitch) {
    PluckTracker t;
    const double history[] = {82, 82, 0, 164, 82};
    for (int i = 0; i < 5; ++i) t.history[i + 1] = history[i];
    t.Lock(5);
    EXPECT_TRUE(t.locked);
    EXPECT_EQ(t.last, 82.0);

    PluckTracker tie;  // an octave apart, one each: the later entry wins
    tie.history[1] = 50.0;
    tie.history[2] = 100.0;
    tie.Lock(2);
    EXPECT_EQ(tie.last, 100.0);

    PluckTracker empty;  // only zero entries: locked on nothing
    empty.Lock(3);
    EXPECT_TRUE(empty.locked);
    EXPECT_EQ(empty.last, 0.0);
}

TEST(PluckTracker, WaitsOutTheOnsetThenCollectsAndLocks) {
    using A = TrackerAction;
    struct Step {
        bool onset;
        double strongest;
        A expected;
    } steps[] = {
        {true, 12.0, A::Silent},   // attack
        {true, 14.0, A::Silent},   // still rising: the wait restarts
        {false, 13.0, A::Detect},  // settled: plain detection
        {false, 13.0, A::Detect},  // Q = 1
        {false, 13.0, A::Detect},  // 2
        {false, 13.0, A::Detect},  // 3
        {false, 13.0, A::Detect},  // 4
        {false, 13.0, A::Detect},  // 5
        {false, 13.0, A::Detect},  // 6: strong and within 90 % of the onset
        {false, 12.0, A::Locked},  // 7: below 0.9 * 14
        {false, 12.0, A::Locked},  // stays locked
        {true, 14.0, A::Silent},   // next note
        {false, 14.0, A::Detect},  // unlocked again
        {false, 14.0, A::Detect},
    };
    PluckTracker t;
    SharedTracking shared;
    int n = 0;
    for (const Step& s : steps) {
        t.last = 80.0 + n;  // the result of the previous block
        EXPECT_EQ(t.Step(shared, s.onset, s.strongest), s.expected) << "step " << n;
        ++n;
    }
    EXPECT_FALSE(t.locked);
}

TEST(DetectGuitar, QuietLockedBlockSilencesTheNoteUntilReset) {
    // No analyser history is given, so no onset is ever seen.
    const std::vector<double> tone = Spectrum({{300.0, 15.0}, {600.0, 12.0}});
    const std::vector<double> quiet = Spectrum({{300.0, 4.0}});
    PitchDetectors detectors;
    DetectorConfig cfg = kGeneral;
    cfg.mode = Guitar;
    for (int block = 0; block < 12; ++block)  // locks after the eleventh block
        EXPECT_NEAR(detectors.DetectGuitar(Input(tone), cfg) * kBinsPerHz, 300.0, 0.2) << block;
    EXPECT_EQ(detectors.DetectGuitar(Input(quiet), cfg), 0.0);
    EXPECT_EQ(detectors.DetectGuitar(Input(tone), cfg), 0.0);
    EXPECT_EQ(detectors.DetectGuitar(Input(tone), cfg), 0.0);
    detectors.ResetTracking();
    EXPECT_NEAR(detectors.DetectGuitar(Input(tone), cfg) * kBinsPerHz, 300.0, 0.2);
}

TEST(DetectPiano, StretchesThePartialsByTheInharmonicity) {
    // Partials of a string with B = 0.0025 and f0 = 100 bins: the 8th is at 928.
    const double B = 0.0025;
    EXPECT_DOUBLE_EQ(Stretch(8, B) * 100.0, 928.0);
    std::vector<double> s = Spectrum({});
    for (int j = 1; j <= 8; ++j) {
        const std::vector<double> line = Spectrum({{Stretch(j, B) * 100.0, 16.0 - j}});
        for (int i = 0; i < 1024; ++i) s[i] = std::max(s[i], line[i]);
    }
    NoiseFloorHistory history;
    FlooredSpectrum fs;
    ComputeFloor(s.data(), history, fs);
    const StrongestPeak sp = FindStrongestPeakPiano(fs.X);
    ASSERT_EQ(sp.peak, 100);
    const DetectorConfig piano{Piano, NoteToBin(20.5), NoteToBin(108.5), B};
    const CandidateScores stretched = ScoreCandidates(fs.X, sp.peak, sp.strongest, piano, true, B);
    const CandidateScores plain = ScoreCandidates(fs.X, sp.peak, sp.strongest, piano, true, 0.0);
    EXPECT_EQ(stretched.bestDivisor, 1);
    EXPECT_GE(stretched.records[1].score, 7.0);
    EXPECT_LT(plain.records[1].score, stretched.records[1].score - 2.0);

    // The final division undoes the stretch of partial 1: 100.25 / 1.0025.
    PitchDetectors detectors;
    EXPECT_NEAR(detectors.DetectPiano(Input(s), piano) * kBinsPerHz, 100.0, 0.1);
    DetectorConfig harmonic = piano;
    harmonic.inharmonicity = 0.0;
    PitchDetectors plainDetectors;
    EXPECT_NEAR(plainDetectors.DetectPiano(Input(s), harmonic) * kBinsPerHz, 100.25, 0.1);
}

}  // namespace
}  // namespace svt
