// Places one spectral line (a partial) of the recent input between the bins.
#pragma once

namespace svt {

// The highest line (in bins, about 2153 Hz) that FitPartial places.
inline constexpr double kFitPartialHighestBin = 400.0;

// The frequency (in 11025 Hz bins) of the line near `bin` in the 8192 newest
// samples at 44100 Hz, found as the peak of their low-leakage windowed
// spectrum evaluated at any frequency, not only on the bins. Good to a few
// thousandths of a cent on a steady or decaying line whose neighbours lie at
// least five bins away. Returns 0.0 when there is no line within 1.5 bins of
// `bin` that stands well above its surroundings, or when `bin` lies outside
// 3..kFitPartialHighestBin (below, the line's own mirror image disturbs it;
// above, partials folded down by the decimation to 11025 Hz may).
double FitPartial(double bin, const double* recent);

}  // namespace svt
