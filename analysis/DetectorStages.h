// The stages the three pitch detectors share: noise floor, strongest peak,
// harmonic walk, candidate scoring, divisor cascade and the final estimate.
// Positions are in bins of the 11025 Hz spectrum (5.38330078125 Hz each).
#pragma once

#include "analysis/Detectors.h"
#include "analysis/HarmonicComb.h"

namespace svt {

// Recent noise-floor estimates of one detector.
struct NoiseFloorHistory {
    double values[16] = {};
    int count = 0;  // filled entries, 0..16
    int next = 0;   // next write index, 0..15
};

// The floored spectrum of one block: clean spectrum minus the noise floor,
// never negative.
struct FlooredSpectrum {
    double X[kDetectorBins] = {};
    // Channel 0's own clean spectrum less the same floor, for placing peaks
    // (the merged X has flattened tops); a copy of X when there is none.
    double own[kDetectorBins] = {};
    double floor = 0.0;
    double mean = 0.0;
    bool usable = false;  // false when the block has no finite noise floor
};

// Stage 1: estimates the floor from clean[0..1023], records it in `history`
// and fills `out`. A block without a finite floor estimate (digital silence,
// NaN) leaves X all zero, is not recorded and is not usable.
// `ownClean`, when given, fills `own`; otherwise `own` copies X.
void ComputeFloor(const double* clean, NoiseFloorHistory& history, FlooredSpectrum& out,
                  const double* ownClean = nullptr);

struct StrongestPeak {
    double strongest = 0.0;
    int peak = 0;
};

// Stage 2 without its rejection: the strongest value of X[trunc(lowBin)..1023],
// moved down to a lower peak at least 90 % as strong while it lies above bin 50
// or above highBin.
StrongestPeak FindStrongestPeak(const double* X, double lowBin, double highBin);

// The piano's variant: the whole spectrum, moved down only from above bin 50.
StrongestPeak FindStrongestPeakPiano(const double* X);

// Stage 3: the highest well-measured harmonic H of the peak at bin K, with the
// limits for its refined position. `centre` is the peak position narrowed by
// the found harmonics.
struct HarmonicWalk {
    double H = 1.0;
    int K = 0;
    double clampLow = 0.0, clampHigh = 0.0;
    double centre = 0.0;
};
HarmonicWalk WalkHarmonics(const double* X, int peak);

struct CandidateRecord {
    double estimate = 0.0;  // bin of the fundamental
    double lowEdge = 0.0, highEdge = 0.0;
    double score = 0.0;
};

struct CandidateScores {
    CandidateRecord records[16];  // by divisor m = 1..15
    CandidateRecord best;
    int bestDivisor = 1;
};

// Stage 4: scores each divisor m = 15..1 of the peak as the harmonic number of
// the peak. `stretched` selects the piano's comb: partials at s(n) = n sqrt(1 + B n^2)
// with B = `inharmonicity`, narrower edges and no bin-bound check.
CandidateScores ScoreCandidates(const double* X, int peak, double strongest,
                                const DetectorConfig& cfg, bool stretched, double inharmonicity);

// Stage 5: the divisor D of the peak, confirmed by the subharmonic tests.
int DivisorCascade(const CandidateScores& scores, double strongest, double mean, const double* X,
                   const DetectorConfig& cfg);

// Stage 6: the walked harmonic K placed on `own`, divided down to the
// fundamental and, where the spectrum resolves it poorly, refined by the
// lag. In bins; 0.0 outside the bounds of `bounds` (none: no check).
double PlaceFundamental(const HarmonicWalk& walk, int divisor, const double* own,
                        const double* recent, const DetectorConfig* bounds);

// s(n) = n(1 + B n^2), the position of the n-th partial of a stiff string.
inline double Stretch(double n, double B) {
    return n * (1.0 + B * n * n);
}

// The number n >= 1 of the stretched partial s(n) * F that lies nearest to
// `bin`, for a fundamental F (bins) and inharmonicity B.
int NearestStretchedPartial(double bin, double F, double B);

}  // namespace svt
