// Autocorrelation refinement of a fundamental estimate.
#include "analysis/LagRefine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/PitchScale.h"
#include "analysis/Primitives.h"

namespace svt {

namespace {

// Offset (-0.5..0.5) of the vertex of the parabola through (-1, a), (0, b),
// (1, c) from the middle point; 0 when the points do not bend downwards.
double ParabolaVertex(double a, double b, double c) {
    const double curvature = a - 2.0 * b + c;
    if (!(curvature < 0.0)) return 0.0;
    return std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
}

}  // namespace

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
    // Kept per thread and only ever grown, so the per-block path does not
    // allocate once the longest lag window has been seen.
    thread_local std::vector<double> corr;
    corr.resize(static_cast<size_t>(lagHi - lagLo + 1));
    nspdCrossCorr(recent, length, recent, kRecentSamples, corr.data(), lagLo, lagHi);
    int index = 0;
    const double top = nspdMaxExt(corr.data(), static_cast<int>(corr.size()), &index);
    if (!std::isfinite(top)) return f;
    // The best whole lag alone would quantise the period to a whole sample
    // (up to 20 cents near 1 kHz). A parabola through the correlation at the
    // best lag and its two neighbours places the peak between samples. Sums
    // that end within a period leave a ripple that pulls that peak aside by
    // up to a few cents at the lowest notes, so the three sums are taken once more over a whole number
    // of the periods just found, and the parabola placed again.
    int best = lagLo + index;
    double lag = best;
    if (index > 0 && index + 1 < static_cast<int>(corr.size())) {
        lag += ParabolaVertex(corr[index - 1], corr[index], corr[index + 1]);
        // The ripple can also move the best whole lag by one; the whole-period
        // sums then peak beside it, and the search steps over to that side.
        for (int step = 0; step < 3; ++step) {
            const int periods = static_cast<int>((kRecentSamples - best - 2) / lag);
            const int span = static_cast<int>(std::lround(periods * lag));
            if (periods < 1 || best < 2 || span + best + 1 > kRecentSamples) break;
            double around[3];
            nspdCrossCorr(recent, span, recent, kRecentSamples, around, best - 1, best + 1);
            if (around[1] >= around[0] && around[1] >= around[2]) {
                lag = best + ParabolaVertex(around[0], around[1], around[2]);
                break;
            }
            best += around[0] > around[2] ? -1 : 1;
            lag = best;
        }
    }
    return 44100.0 / lag * kBinsPerHz;
}

}  // namespace svt
