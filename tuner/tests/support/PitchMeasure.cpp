/*
 * Measures sound in tests from the raw sample array alone: a pitch estimate from a normalised
 * difference function, the level of one frequency, and a cents conversion, as free functions with
 * no shared state.
 */
#include "tuner/tests/support/PitchMeasure.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace svt {

double MeasurePitch(const float* x, size_t count, double rate, double minHz, double maxHz) {
    // Lags are in samples: at 44100 Hz with 50..1000 Hz, minLag is 44 and maxLag 883, so at least
    // 1766 samples are needed; minLag below 2 rejects a maxHz near or above half the rate.
    const size_t minLag = static_cast<size_t>(std::floor(rate / maxHz));
    const size_t maxLag = static_cast<size_t>(std::ceil(rate / minHz)) + 1;
    if (minLag < 2 || count < 2 * maxLag) return 0.0;
    // Every lag up to maxLag sums over the same window, so x[i + lag] stays inside the array.
    const size_t window = count - maxLag;

    // d(t) = sum (x[i] - x[i + t])^2, then divided by its running mean.
    std::vector<double> d(maxLag + 1, 0.0);
    for (size_t lag = 1; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i < window; ++i) {
            const double diff = double(x[i]) - double(x[i + lag]);
            sum += diff * diff;
        }
        d[lag] = sum;
    }
    std::vector<double> cmnd(maxLag + 1, 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag <= maxLag; ++lag) {
        running += d[lag];
        // Each difference is divided by the mean of those up to its lag; silence keeps every value
        // at 1, so no dip is found.
        cmnd[lag] = running > 0 ? d[lag] * lag / running : 1.0;
    }

    size_t best = 0;
    for (size_t lag = minLag; lag < maxLag; ++lag) {
        if (cmnd[lag] < 0.15) {
            while (lag + 1 < maxLag && cmnd[lag + 1] < cmnd[lag]) ++lag;
            best = lag;
            break;
        }
    }
    // A dip at minLag itself counts as none. Since best is below maxLag, best + 1 is a valid
    // index.
    if (best == 0 || best <= minLag) return 0.0;
    const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
    const double denom = a - 2 * b + c;
    // Vertex of the parabola through lags best-1, best, best+1: with a=0.3, b=0.1, c=0.2, shift is
    // 0.05/0.3 ≈ 0.17 lag.
    const double shift = denom > 0 ? 0.5 * (a - c) / denom : 0.0;
    return rate / (best + shift);
}

double ToneAmplitude(const float* x, size_t count, double rate, double hz) {
    double re = 0.0, im = 0.0, weight = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (count - 1));
        const double phase = 2 * std::numbers::pi * hz * i / rate;
        re += w * x[i] * std::cos(phase);
        im -= w * x[i] * std::sin(phase);
        weight += w;
    }
    // A sine of amplitude A correlates to A/2 times the window sum, hence the factor 2.
    return 2.0 * std::hypot(re, im) / weight;
}

double Cents(double hz, double reference) {
    return 1200.0 * std::log2(hz / reference);
}

}  // namespace svt
