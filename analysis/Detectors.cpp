// The three pitch detectors and the state they keep between blocks.
#include "analysis/Detectors.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/DetectorStages.h"
#include "analysis/DetectorTracking.h"
#include "analysis/LagRefine.h"
#include "analysis/PitchScale.h"
#include "analysis/SpectrumAnalyzer.h"

namespace svt {

struct PitchDetectors::State {
    NoiseFloorHistory generalFloor, guitarFloor, pianoFloor;
    PluckTracker guitar, piano;
    SharedTracking tracking;
    FlooredSpectrum floored;  // working array of the current block
};

PitchDetectors::PitchDetectors() : state_(new State) {}

PitchDetectors::~PitchDetectors() {
    delete state_;
}

void PitchDetectors::ResetTracking() {
    state_->tracking = SharedTracking{};
}

namespace {

bool HasSpectra(const DetectorInput& in) {
    return in.log && in.clean;
}

// The level rose by more than 15 within four blocks, or the peak bin of the
// log spectrum rose by more than 2.0 within two blocks.
bool Onset(const DetectorInput& in, int peak) {
    if (!in.spectrum) return false;
    if (in.spectrum->GetLevel(0, -4) + 15.0 < in.level) return true;
    const double* older = in.spectrum->GetLogSpectrum(0, -2);
    return older && older[peak] + 2.0 < in.log[peak];
}

// Guitar lock: which harmonic of the locked pitch F the (walked) peak is, and
// the fundamental it gives. Bins; no bound check.
double RefineGuitarLock(double F, [[maybe_unused]] double mean, [[maybe_unused]] double strongest,
                        int peak, const double* X, const double* recent) {
    const HarmonicWalk walk = WalkHarmonics(X, peak);
    const int D = std::max(RoundHalfUp(walk.centre / F), 1);
    const double kf = std::max(walk.clampLow, std::min(RefinePeak(X, walk.K), walk.clampHigh));
    const double fH = kf / walk.H;
    double f = fH / D;
    if (kf < 200 || f < 20 || fH < 35) f = LagRefine(f, recent);
    return f;
}

// Piano lock: the peak as the D-th stretched partial of the locked pitch F.
double RefinePianoLock(double F, [[maybe_unused]] double mean, [[maybe_unused]] double strongest,
                       int peak, const double* X, const double* recent, double B) {
    const int D = std::max(RoundHalfUp((peak + 0.5) / F), 1);
    const double kf = RefinePeak(X, peak);
    double f = kf / Stretch(D, B);
    if (f < 35) f = LagRefine(f, recent);
    return f;
}

double ToHz(double bins) {
    return bins * kBinWidth;
}

// A result in bins, or no pitch; remembers it as the tracker's last result.
double Report(PluckTracker& tracker, double bins) {
    tracker.last = std::isfinite(bins) && bins > 0.0 ? bins : 0.0;
    return ToHz(tracker.last);
}

// A locked guitar or piano block: refine around the locked pitch F, moving to
// the strongest line at or above F - 5 bins when the peak lies below it.
template <typename Refine>
double DetectLocked(PluckTracker& tracker, const DetectorInput& in, const FlooredSpectrum& fs,
                    StrongestPeak sp, Refine refine) {
    const double F = tracker.last;
    if (!(F > 4.9)) return Report(tracker, 0.0);
    const int from = std::max(static_cast<int>(F) - 5, 0);
    if (sp.peak < from) {
        if (from > kDetectorBins - 1) return Report(tracker, 0.0);
        const WindowPeak top = MaxInRange(in.log, kDetectorBins, from, kDetectorBins - 1);
        sp.peak = static_cast<int>(top.index);
        sp.strongest = in.log[sp.peak] - fs.floor;
        if (!(sp.strongest >= 5.0)) return Report(tracker, 0.0);
    }
    return Report(tracker, refine(F, fs.mean, sp.strongest, sp.peak, fs.X));
}

}  // namespace

double PitchDetectors::DetectGeneral(const DetectorInput& in, const DetectorConfig& cfg) {
    if (!HasSpectra(in)) return 0.0;
    FlooredSpectrum& fs = state_->floored;
    ComputeFloor(in.clean, state_->generalFloor, fs);
    if (!fs.usable) return 0.0;
    const StrongestPeak sp = FindStrongestPeak(fs.X, cfg.lowBin, cfg.highBin);
    if (sp.strongest < 6.0 || sp.peak < cfg.lowBin || sp.peak > 1000) return 0.0;

    const HarmonicWalk walk = WalkHarmonics(fs.X, sp.peak);
    const CandidateScores scores = ScoreCandidates(fs.X, sp.peak, sp.strongest, cfg, false, 0.0);
    const int D = DivisorCascade(scores, sp.strongest, fs.mean, fs.X, cfg);
    return ToHz(FinalEstimate(walk, D, fs.X, in.recent, cfg));
}

double PitchDetectors::DetectGuitar(const DetectorInput& in, const DetectorConfig& cfg) {
    PluckTracker& tracker = state_->guitar;
    if (!HasSpectra(in)) return Report(tracker, 0.0);
    FlooredSpectrum& fs = state_->floored;
    ComputeFloor(in.clean, state_->guitarFloor, fs);
    if (!fs.usable) return Report(tracker, 0.0);
    const StrongestPeak sp = FindStrongestPeak(fs.X, cfg.lowBin, cfg.highBin);
    if (sp.strongest < 6.0 || sp.peak < static_cast<int>(cfg.lowBin) || sp.peak > 1000)
        return Report(tracker, 0.0);

    switch (tracker.Step(state_->tracking, Onset(in, sp.peak), sp.strongest)) {
        case TrackerAction::Silent:
            return Report(tracker, 0.0);
        case TrackerAction::Locked:
            return DetectLocked(
                tracker, in, fs, sp,
                [&](double F, double mean, double strongest, int peak, const double* X) {
                    return RefineGuitarLock(F, mean, strongest, peak, X, in.recent);
                });
        case TrackerAction::Detect:
            break;
    }
    const HarmonicWalk walk = WalkHarmonics(fs.X, sp.peak);
    const CandidateScores scores = ScoreCandidates(fs.X, sp.peak, sp.strongest, cfg, false, 0.0);
    const int D = DivisorCascade(scores, sp.strongest, fs.mean, fs.X, cfg);
    return Report(tracker, FinalEstimate(walk, D, fs.X, in.recent, cfg));
}

double PitchDetectors::DetectPiano(const DetectorInput& in, const DetectorConfig& cfg) {
    PluckTracker& tracker = state_->piano;
    if (!HasSpectra(in)) return Report(tracker, 0.0);
    FlooredSpectrum& fs = state_->floored;
    ComputeFloor(in.clean, state_->pianoFloor, fs);
    if (!fs.usable) return Report(tracker, 0.0);
    const StrongestPeak sp = FindStrongestPeakPiano(fs.X);
    if (sp.strongest < 6.0 || sp.peak < 5 || sp.peak > 1000) return Report(tracker, 0.0);
    const double B = cfg.inharmonicity;

    switch (tracker.Step(state_->tracking, Onset(in, sp.peak), sp.strongest)) {
        case TrackerAction::Silent:
            return Report(tracker, 0.0);
        case TrackerAction::Locked:
            return DetectLocked(
                tracker, in, fs, sp,
                [&](double F, double mean, double strongest, int peak, const double* X) {
                    return RefinePianoLock(F, mean, strongest, peak, X, in.recent, B);
                });
        case TrackerAction::Detect:
            break;
    }
    const CandidateScores scores = ScoreCandidates(fs.X, sp.peak, sp.strongest, cfg, true, B);
    const int D = DivisorCascade(scores, sp.strongest, fs.mean, fs.X, cfg);
    const double kf = RefinePeak(fs.X, sp.peak);
    double f = kf / Stretch(D, B);
    if (!(f >= cfg.lowBin && f <= cfg.highBin)) return Report(tracker, 0.0);
    if (f < 35) f = LagRefine(f, in.recent);
    return Report(tracker, f);
}

}  // namespace svt
