// The three pitch detectors and the state they keep between blocks.
#include "analysis/Detectors.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/DetectorStages.h"
#include "analysis/DetectorTracking.h"
#include "analysis/LagRefine.h"
#include "analysis/PartialFit.h"
#include "analysis/PitchScale.h"
#include "analysis/SpectrumAnalyzer.h"

namespace svt {

namespace {

constexpr double kMinStrongest = 6.0;        // weaker peaks are no pitch
constexpr int kHighestPeak = 1000;           // peaks above this bin are no pitch
constexpr int kPianoLowestPeak = 5;          // the piano's lowest peak bin
constexpr double kOnsetLevelRise = 15.0;     // level rise within four blocks
constexpr double kOnsetPeakRise = 2.0;       // peak-bin rise within two blocks
constexpr double kLowestLockedPitch = 4.9;   // bins; a lock below is silent
constexpr int kLockedSearchBelow = 5;        // bins below the lock searched for its line
constexpr double kLockedMinStrongest = 5.0;  // weaker lines end a locked note
constexpr double kPianoRefineBelow = 150.0;  // bins; lower piano pitches refined in time

}  // namespace

struct PitchDetectors::State {
    NoiseFloorHistory generalFloor, guitarFloor, pianoFloor;
    PluckTracker guitar, piano;
    SharedTracking tracking;
    FlooredSpectrum floored;  // working array of the current block
};

PitchDetectors::PitchDetectors() : state_(std::make_unique<State>()) {}

PitchDetectors::~PitchDetectors() = default;

void PitchDetectors::ResetTracking() {
    state_->tracking = SharedTracking{};
}

namespace {

// Stages 1 and 2, the opening every detector shares: the floored spectrum
// and the strongest peak that `find` picks in it, or none when the block has
// no pitch (no spectra or floor, too weak, or a peak below `lowestPeak` or
// above bin 1000).
template <typename Find>
std::optional<StrongestPeak> OpenBlock(const DetectorInput& in, NoiseFloorHistory& history,
                                       FlooredSpectrum& fs, double lowestPeak, Find find) {
    if (!in.log || !in.clean) return std::nullopt;
    ComputeFloor(in.clean, history, fs, in.ownClean);
    if (!fs.usable) return std::nullopt;
    const StrongestPeak sp = find(fs.X);
    if (sp.strongest < kMinStrongest || sp.peak < lowestPeak || sp.peak > kHighestPeak)
        return std::nullopt;
    return sp;
}

// The level rose by more than 15 within four blocks, or the peak bin of the
// log spectrum rose by more than 2.0 within two blocks.
bool Onset(const DetectorInput& in, int peak) {
    if (!in.spectrum) return false;
    if (in.spectrum->GetLevel(0, -4) + kOnsetLevelRise < in.level) return true;
    const double* older = in.spectrum->GetLogSpectrum(0, -2);
    return older && older[peak] + kOnsetPeakRise < in.log[peak];
}

// Guitar lock: which harmonic of the locked pitch F the (walked) peak is, and
// the fundamental it gives. Bins; no bound check.
double RefineGuitarLock(double F, int peak, const FlooredSpectrum& fs, const double* recent) {
    const HarmonicWalk walk = WalkHarmonics(fs.X, peak);
    const int D = std::max(RoundHalfUp(walk.centre / F), 1);
    return PlaceFundamental(walk, D, fs.own, recent, nullptr);
}

// The piano's pitch f refined on the recent samples. The first partial,
// which sounds at s(1) f, is placed on its own where it stands out, and the
// result brought back to f as the spectral placing does: stretched upper
// partials would shorten the period a correlation finds, and the spectral
// peak alone is good to about a cent. Where the partial does not stand out,
// pitches that the spectrum resolves poorly fall back to the correlation (of
// the band around the first partial when the partials are stretched).
double PianoRefine(double f, const double* recent, double B) {
    const double first = Stretch(1.0, B);
    const double partial = FitPartial(f * first, recent);
    if (partial > 0.0) return partial / first;
    if (!(f < kPianoRefineBelow)) return f;
    return B > 0.0 ? LagRefineFundamental(f * first, recent) / first : LagRefine(f, recent);
}

// The piano's fundamental from its peak as the D-th stretched partial.
double PianoFundamental(int peak, int D, const FlooredSpectrum& fs, const double* recent,
                        double B) {
    return PianoRefine(RefinePeak(fs.own, peak) / Stretch(D, B), recent, B);
}

// Piano lock: the peak as the D-th stretched partial of the locked pitch F.
double RefinePianoLock(double F, int peak, const FlooredSpectrum& fs, const double* recent,
                       double B) {
    // Rounding (peak + 0.5) / F would pick a partial too high once the
    // stretch B * D^3 passes half a partial.
    return PianoFundamental(peak, NearestStretchedPartial(peak + 0.5, F, B), fs, recent, B);
}

// A result in bins, or no pitch; remembers it as the tracker's last result.
double Report(PluckTracker& tracker, double bins) {
    tracker.last = std::isfinite(bins) && bins > 0.0 ? bins : 0.0;
    return BinToHz(tracker.last);
}

// A locked guitar or piano block: refine around the locked pitch F, moving to
// the strongest line at or above F - 5 bins when the peak lies below it.
template <typename Refine>
double DetectLocked(PluckTracker& tracker, const DetectorInput& in, const FlooredSpectrum& fs,
                    StrongestPeak sp, Refine refine) {
    const double F = tracker.last;
    if (!(F > kLowestLockedPitch)) return Report(tracker, 0.0);
    const int from = std::max(static_cast<int>(F) - kLockedSearchBelow, 0);
    if (sp.peak < from) {
        if (from > kDetectorBins - 1) return Report(tracker, 0.0);
        const WindowPeak top = MaxInRange(in.log, kDetectorBins, from, kDetectorBins - 1);
        sp.peak = static_cast<int>(top.index);
        sp.strongest = in.log[sp.peak] - fs.floor;
        if (!(sp.strongest >= kLockedMinStrongest)) return Report(tracker, 0.0);
    }
    return Report(tracker, refine(F, sp.peak));
}

// The guitar's and piano's course through the pluck tracker: silent during
// an attack, `refine`(F, peak) once locked, `detect`() otherwise.
template <typename Refine, typename Detect>
double DetectTracked(PluckTracker& tracker, SharedTracking& shared, const DetectorInput& in,
                     const FlooredSpectrum& fs, StrongestPeak sp, Refine refine, Detect detect) {
    switch (tracker.Step(shared, Onset(in, sp.peak), sp.strongest)) {
        case TrackerAction::Silent:
            return Report(tracker, 0.0);
        case TrackerAction::Locked:
            return DetectLocked(tracker, in, fs, sp, refine);
        case TrackerAction::Detect:
            break;
    }
    return Report(tracker, detect());
}

}  // namespace

double PitchDetectors::DetectGeneral(const DetectorInput& in, const DetectorConfig& cfg) {
    FlooredSpectrum& fs = state_->floored;
    const auto sp = OpenBlock(in, state_->generalFloor, fs, cfg.lowBin, [&](const double* X) {
        return FindStrongestPeak(X, cfg.lowBin, cfg.highBin);
    });
    if (!sp) return 0.0;
    const HarmonicWalk walk = WalkHarmonics(fs.X, sp->peak);
    const CandidateScores scores = ScoreCandidates(fs.X, sp->peak, sp->strongest, cfg, false, 0.0);
    const int D = DivisorCascade(scores, sp->strongest, fs.mean, fs.X, cfg);
    return BinToHz(PlaceFundamental(walk, D, fs.own, in.recent, &cfg));
}

double PitchDetectors::DetectGuitar(const DetectorInput& in, const DetectorConfig& cfg) {
    PluckTracker& tracker = state_->guitar;
    FlooredSpectrum& fs = state_->floored;
    // The guitar compares the peak with the truncated low bin.
    const double lowestPeak = static_cast<int>(cfg.lowBin);
    const auto sp = OpenBlock(in, state_->guitarFloor, fs, lowestPeak, [&](const double* X) {
        return FindStrongestPeak(X, cfg.lowBin, cfg.highBin);
    });
    if (!sp) return Report(tracker, 0.0);
    return DetectTracked(
        tracker, state_->tracking, in, fs, *sp,
        [&](double F, int peak) { return RefineGuitarLock(F, peak, fs, in.recent); },
        [&] {
            const HarmonicWalk walk = WalkHarmonics(fs.X, sp->peak);
            const CandidateScores scores =
                ScoreCandidates(fs.X, sp->peak, sp->strongest, cfg, false, 0.0);
            const int D = DivisorCascade(scores, sp->strongest, fs.mean, fs.X, cfg);
            return PlaceFundamental(walk, D, fs.own, in.recent, &cfg);
        });
}

double PitchDetectors::DetectPiano(const DetectorInput& in, const DetectorConfig& cfg) {
    PluckTracker& tracker = state_->piano;
    FlooredSpectrum& fs = state_->floored;
    const auto sp = OpenBlock(in, state_->pianoFloor, fs, kPianoLowestPeak, FindStrongestPeakPiano);
    if (!sp) return Report(tracker, 0.0);
    const double B = cfg.inharmonicity;
    return DetectTracked(
        tracker, state_->tracking, in, fs, *sp,
        [&](double F, int peak) { return RefinePianoLock(F, peak, fs, in.recent, B); },
        [&] {
            const CandidateScores scores =
                ScoreCandidates(fs.X, sp->peak, sp->strongest, cfg, true, B);
            const int D = DivisorCascade(scores, sp->strongest, fs.mean, fs.X, cfg);
            const double f = RefinePeak(fs.own, sp->peak) / Stretch(D, B);
            if (!(f >= cfg.lowBin && f <= cfg.highBin)) return 0.0;
            return PianoRefine(f, in.recent, B);
        });
}

}  // namespace svt
