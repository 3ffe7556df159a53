// Autocorrelation refinement of a fundamental estimate.
#include "analysis/LagRefine.h"

#include <cmath>
#include <vector>

#include "analysis/PitchScale.h"
#include "analysis/Primitives.h"

namespace svt {

double LagRefine(double f, const double* recent) {
    if (!recent || !std::isfinite(f) || f - 1.5 <= 0.0) return f;
    const double nL = BinToNote(f - 1.5, 11025, 2048);
    const double nH = BinToNote(f + 1.5, 11025, 2048);
    // A period in 44100 Hz samples is 8192 / bin.
    const double lagLoD = std::floor(8192.0 / (f + 1.5) - 0.5);
    const double lagHiD = std::ceil(8192.0 / (f - 1.5) + 0.5);
    if (nH - nL <= 0.05 || lagHiD - lagLoD <= 1.0) return f;
    // The correlated length is 8192 - lagHi; without at least one product per
    // lag (or with a lag below one sample) there is nothing to measure.
    if (lagLoD < 1.0 || lagHiD > kRecentSamples - 1) return f;
    const int lagLo = static_cast<int>(lagLoD), lagHi = static_cast<int>(lagHiD);
    const int length = kRecentSamples - lagHi;

    // Every lag sums the same number of products, all inside the 8192
    // samples (i + lag < 8192). Cutting the second operand at `length` as
    // well would taper the sums with the lag and pull the maximum towards
    // shorter lags (10 to 20 cents sharp at the lowest notes).
    std::vector<double> corr(static_cast<size_t>(lagHi - lagLo + 1));
    nspdCrossCorr(recent, length, recent, kRecentSamples, corr.data(), lagLo, lagHi);
    int index = 0;
    const double top = nspdMaxExt(corr.data(), static_cast<int>(corr.size()), &index);
    if (!std::isfinite(top)) return f;
    const double L = lagLo + index;
    return 0.5 * (44100.0 / (L - 0.5) + 44100.0 / (L + 0.5)) * kBinsPerHz;
}

}  // namespace svt
