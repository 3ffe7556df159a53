// Autocorrelation refinement of a fundamental estimate.
#include "analysis/LagRefine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/PitchScale.h"
#include "analysis/Primitives.h"

namespace svt {

namespace {

constexpr int kLagPasses = 4;      // parabola placements over whole periods
constexpr int kLagWalkSteps = 32;  // whole-lag steps within one pass
// The band kept around the fundamental by LagRefineFundamental, as ratios:
// well clear of the (stretched) second partial.
constexpr double kBandLow = 0.25;
constexpr double kBandHigh = 1.85;

// Offset (-0.5..0.5) of the vertex of the parabola through (-1, a), (0, b),
// (1, c) from the middle point; 0 when the points do not bend downwards.
double ParabolaVertex(double a, double b, double c) {
    const double curvature = a - 2.0 * b + c;
    if (!(curvature < 0.0)) return 0.0;
    return std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
}

// Correlations of the recent samples with themselves, each divided by the
// root of the energies of the two stretches it multiplies. A decaying tone
// (a pluck) has less energy at longer lags; unnormalised sums would favour
// the shorter ones and read it sharp.
class Correlator {
  public:
    explicit Correlator(const double* recent) : recent_(recent) {
        thread_local std::vector<double> energy;  // prefix sums of squares
        energy.resize(kRecentSamples + 1);
        energy[0] = 0.0;
        for (int i = 0; i < kRecentSamples; ++i) energy[i + 1] = energy[i] + recent[i] * recent[i];
        energy_ = energy.data();
    }
    // dst[n] for the lags lo..hi, each over `span` products.
    void Range(int lo, int hi, int span, double* dst) const {
        nspdCrossCorr(recent_, span, recent_, kRecentSamples, dst, lo, hi);
        const double head = Energy(0, span);
        for (int lag = lo; lag <= hi; ++lag) {
            const double norm = std::sqrt(head * Energy(lag, span));
            dst[lag - lo] = norm > 0.0 ? dst[lag - lo] / norm : 0.0;
        }
    }
    double At(int lag, int span) const {
        double value;
        Range(lag, lag, span, &value);
        return value;
    }

  private:
    double Energy(int from, int count) const { return energy_[from + count] - energy_[from]; }
    const double* recent_;
    const double* energy_ = nullptr;
};

// The best whole lag alone would quantise the period to a whole sample (up to
// 20 cents near 1 kHz), so a parabola through the correlation at the best lag
// and its two neighbours places the peak between samples. Sums that end
// within a period leave a ripple that pulls that peak aside, so the sums are
// taken again over a whole number of periods of the estimate and the parabola
// placed again, until the estimate settles. Within one pass every lag sums
// over the same span: sums of different lengths are not comparable, and a
// walk that changed the span with the lag would oscillate near a half-sample
// period and end on a whole lag.
double RefineLag(const Correlator& corr, int best, int lagLo, int lagHi, double below, double at,
                 double above, int walkSteps = kLagWalkSteps) {
    double lag = best + ParabolaVertex(below, at, above);
    const int lowest = std::max(lagLo, 2), highest = lagHi + 1;
    for (int pass = 0; pass < kLagPasses; ++pass) {
        const int periods = static_cast<int>((kRecentSamples - highest) / lag);
        const int span = static_cast<int>(std::floor(periods * lag + 0.5));
        if (periods < 1 || span < 1 || span + highest > kRecentSamples) break;
        double around[3];
        corr.Range(best - 1, best + 1, span, around);
        // Step to the larger neighbour until the middle sum is the largest.
        int steps = 0;
        while (!(around[1] >= around[0] && around[1] >= around[2])) {
            const int step = around[0] > around[2] ? -1 : 1;
            if (++steps > walkSteps || best + step - 1 < lowest || best + step + 1 > highest)
                return lag;
            best += step;
            if (step < 0) {
                around[2] = around[1];
                around[1] = around[0];
                around[0] = corr.At(best - 1, span);
            } else {
                around[0] = around[1];
                around[1] = around[2];
                around[2] = corr.At(best + 1, span);
            }
        }
        const double next = best + ParabolaVertex(around[0], around[1], around[2]);
        const bool settled = std::fabs(next - lag) < 1e-6;
        lag = next;
        if (settled) break;
    }
    return lag;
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
    const Correlator correlator(recent);
    thread_local std::vector<double> corr;
    corr.resize(static_cast<size_t>(lagHi - lagLo + 1));
    correlator.Range(lagLo, lagHi, length, corr.data());
    int index = 0;
    const double top = nspdMaxExt(corr.data(), static_cast<int>(corr.size()), &index);
    if (!std::isfinite(top)) return f;
    const int best = lagLo + index;
    // On the edge of the window the maximum is no peak: the estimate was
    // further off than the window (a line pulled by hum beside it), and the
    // walk goes on uphill past the edge, up to a window's width.
    if (index == 0 || index + 1 == static_cast<int>(corr.size())) {
        const int width = lagHi - lagLo;
        const int beyondHi = std::min(lagHi + width, kRecentSamples / 2);
        if (beyondHi <= lagHi) return 44100.0 / best * kBinsPerHz;
        return 44100.0 /
               RefineLag(correlator, best, std::max(lagLo - width, 1), beyondHi, top, top, top,
                         std::max(width, kLagWalkSteps)) *
               kBinsPerHz;
    }
    return 44100.0 /
           RefineLag(correlator, best, lagLo, lagHi, corr[index - 1], corr[index],
                     corr[index + 1]) *
           kBinsPerHz;
}

double LagRefineFundamental(double f, const double* recent) {
    if (!recent || !std::isfinite(f) || !(f > 0.0)) return LagRefine(f, recent);
    const double hz = f * kBinWidth;
    thread_local std::vector<double> band(kRecentSamples);
    if (!BandPass(recent, kRecentSamples, kBandLow * hz, hz, kBandHigh * hz, 44100.0, band.data()))
        return LagRefine(f, recent);
    return LagRefine(f, band.data());
}

}  // namespace svt
