// Refines a fundamental estimate by the autocorrelation of the recent input.
#pragma once

namespace svt {

inline constexpr int kRecentSamples = 8192;  // newest samples at 44100 Hz

// Refines the fundamental f (in 11025 Hz bins) from the energy-normalised
// autocorrelation of the 8192 newest samples at 44100 Hz over the lags of
// f +- 1.5 bins, and returns it in bins. The period is placed between
// samples (within a twentieth of a cent on a steady tone).
// Returns f unchanged when the lag window is too narrow to help, or when it
// would not fit in the 8192 samples (very low f) or `recent` is missing.
double LagRefine(double f, const double* recent);

// LagRefine on the recent samples with everything but the band around f
// filtered out. For a stiff string, whose upper partials are stretched and
// would shorten the period the correlation finds.
double LagRefineFundamental(double f, const double* recent);

}  // namespace svt
