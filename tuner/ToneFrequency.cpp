#include "tuner/ToneFrequency.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace svt {
namespace {

constexpr int kHarmonics = 3;

// Running mean over `length` samples, in place; the result is shorter by
// length - 1. The samples leaving the window are kept in a ring of `length`,
// since the output overwrites them; no second copy of the whole stretch.
void Smooth(std::vector<std::complex<double>>& z, size_t length) {
    if (z.size() < length) {
        z.clear();
        return;
    }
    std::vector<std::complex<double>> window(z.begin(), z.begin() + length);
    std::complex<double> sum = 0.0;
    for (const auto& v : window) sum += v;
    z[0] = sum;
    for (size_t i = length; i < z.size(); ++i) {
        std::complex<double>& oldest = window[i % length];
        sum += z[i] - oldest;
        oldest = z[i];
        z[i - length + 1] = sum;
    }
    z.resize(z.size() - length + 1);
}

struct HarmonicFit {
    double hz = 0.0;
    double energy = 0.0;
};

HarmonicFit FitHarmonic(const float* x, size_t count, double rate, double reference,
                        size_t period) {
    const double w = 2.0 * std::numbers::pi * reference / rate;
    std::vector<std::complex<double>> z(count);
    for (size_t i = 0; i < count; ++i) z[i] = double(x[i]) * std::polar(1.0, -w * double(i));
    Smooth(z, period);
    Smooth(z, period);
    if (z.size() < 2 * period) return {};

    // Unwrapped phase every `step` samples (the residual offset turns it by
    // far less than half a turn per step); the phase gained from first to
    // last is the mean frequency over the stretch, each moment weighing alike.
    const size_t step = std::clamp<size_t>(period / 4, 1, 64);
    double energy = 0.0, previous = std::arg(z[0]), unwrapped = 0.0;
    size_t last = 0, points = 0;
    for (size_t i = 0; i < z.size(); i += step, ++points) {
        energy += std::norm(z[i]);
        double d = std::arg(z[i]) - previous;
        d -= 2.0 * std::numbers::pi * std::round(d / (2.0 * std::numbers::pi));
        unwrapped += d;
        previous = std::arg(z[i]);
        last = i;
    }
    if (last == 0 || energy <= 0.0) return {};
    const double slope = unwrapped / double(last);  // radians per sample
    return {reference + slope * rate / (2.0 * std::numbers::pi), energy / double(points)};
}

}  // namespace

double MeasureToneFrequency(const float* x, size_t count, double rate, double nominalHz) {
    if (!(nominalHz > 0.0) || !(rate > 0.0)) return 0.0;
    const size_t period = static_cast<size_t>(std::lround(rate / nominalHz));
    if (period < 2 || count < 8 * period) return 0.0;
    HarmonicFit best;
    int bestHarmonic = 0;
    for (int h = 1; h <= kHarmonics && h * nominalHz < 0.45 * rate; ++h) {
        const HarmonicFit fit = FitHarmonic(x, count, rate, h * nominalHz, period);
        if (fit.energy > best.energy) {
            best = fit;
            bestHarmonic = h;
        }
    }
    return bestHarmonic > 0 ? best.hz / bestHarmonic : 0.0;
}

}  // namespace svt
