// Peak tools shared by the pitch detectors and the subharmonic tests that
// decide whether a candidate peak is really the m-th harmonic of a lower
// fundamental. All spectra here are floored spectra X: natural-log magnitude
// above the noise floor, never negative, 1024 bins of 11025/2048 Hz.
#pragma once

#include "analysis/Detectors.h"

namespace svt {

inline constexpr int kDetectorBins = 1024;

// A peak found in a window: its value and bin, or (0, -2) for none.
struct WindowPeak {
    double value = 0.0;
    double index = -2.0;
    bool Found() const { return index >= 0.0; }
};

// The largest value of spectrum[lo..hi] (clamped to 0..n-1) and the first
// index holding it; (0, -2) for an empty range.
WindowPeak MaxInRange(const double* spectrum, int n, int lo, int hi);

// Largest value in ceil(centre - halfWidth)..ceil(centre + halfWidth); a
// maximum on either end of the window is no peak.
WindowPeak PeakInWindow(const double* spectrum, int n, double centre, double halfWidth);

// Whether spectrum[trunc(centre)] lies at least 2.0 above the mean of the
// window around it. False for a centre outside the spectrum or an empty window.
bool PeakStandsOut(const double* spectrum, int n, double centre, double halfWidth);

// Sub-bin position of the peak at bin k of a 1024-bin spectrum, from a
// natural cubic spline through the peak's neighbourhood sampled 64 times per
// bin. Returns k unchanged when k lies outside the spectrum.
double RefinePeak(const double* s, int k);

// Is there a peak at (k/m) * p? strongest and mean describe the whole X.
bool HarmonicPresent(int k, int m, double p, double strongest, double mean, const double* s, int n);

// Is there a strong peak near p/2 (a subharmonic an octave below p)?
bool SubharmonicPeak(double p, double strongest, const double* s);

// Whether the candidate at bin p is really the m-th harmonic (m = 2..15) of a
// fundamental at p/m, by the comb rules of the configuration's mode. False for
// m outside 2..15 or p/m outside the configuration's bin bounds.
bool SubharmonicTest(int m, const DetectorConfig& cfg, double p, double strongest, double mean,
                     const double* s, int n);

// Whether every probe the comb rules name is one of the probes of its row.
bool CombRulesUseOnlyTheirProbes();

}  // namespace svt
