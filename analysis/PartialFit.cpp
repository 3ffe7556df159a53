// Sub-bin placing of one line by the windowed spectrum at any frequency.
#include "analysis/PartialFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/LagRefine.h"

namespace svt {

namespace {

constexpr int kDecimation = 4;                           // 44100 Hz -> 11025 Hz: bins stay bins
constexpr int kPoints = kRecentSamples / kDecimation;    // 2048 samples
constexpr double kLowestBin = 3.0, kHighestBin = 400.0;  // see the header
constexpr double kSearch = 1.5;                          // bins either side of the estimate
constexpr double kFirstStep = 1.0;                       // bins between the three probes
constexpr double kStepShrink = 0.15;                     // per placing
constexpr int kPlacings = 3;
// A line stands out when it is this many times the spectrum 2.5 bins aside
// (the four-term window's side lobes are 92 dB down; a real line beats its
// surroundings by far more than this).
constexpr double kStandOutAside = 2.5, kStandOutRatio = 4.0;

// Four-term Blackman-Harris window: side lobes low enough that the next
// partial, five or more bins away, does not move the line.
const std::array<double, kPoints>& Window() {
    static const std::array<double, kPoints> window = [] {
        std::array<double, kPoints> w{};
        const double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
        for (int i = 0; i < kPoints; ++i) {
            const double x = 2.0 * std::numbers::pi * (i + 0.5) / kPoints;
            w[i] = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
        }
        return w;
    }();
    return window;
}

// Magnitudes of the windowed samples' spectrum at bin - step, bin and
// bin + step, in one pass (a rotating phasor per frequency).
std::array<double, 3> Probe(const double* y, double bin, double step) {
    std::array<std::complex<double>, 3> sum{}, phasor, turn;
    for (int k = 0; k < 3; ++k) {
        const double w = -2.0 * std::numbers::pi * (bin + (k - 1) * step) / kPoints;
        phasor[k] = 1.0;
        turn[k] = std::polar(1.0, w);
    }
    for (int i = 0; i < kPoints; ++i) {
        for (int k = 0; k < 3; ++k) {
            sum[k] += y[i] * phasor[k];
            phasor[k] *= turn[k];
        }
    }
    return {std::abs(sum[0]), std::abs(sum[1]), std::abs(sum[2])};
}

}  // namespace

double FitPartial(double bin, const double* recent) {
    if (!recent || !(bin >= kLowestBin && bin <= kHighestBin)) return 0.0;
    // Every fourth sample would fold the upper partials down; the mean of
    // four damps those that fold near the low lines this is meant for.
    thread_local std::array<double, kPoints> y;
    const auto& window = Window();
    for (int i = 0; i < kPoints; ++i) {
        const double* r = recent + kDecimation * i;
        y[i] = window[i] * 0.25 * (r[0] + r[1] + r[2] + r[3]);
        if (!std::isfinite(y[i])) return 0.0;
    }
    // A parabola through the log magnitudes at three probes places the peak;
    // placed again with closer probes it settles within a millionth of a bin.
    double at = bin, step = kFirstStep;
    std::array<double, 3> m{};
    for (int placing = 0; placing < kPlacings; ++placing, step *= kStepShrink) {
        m = Probe(y.data(), at, step);
        if (!(m[0] > 0.0 && m[1] > 0.0 && m[2] > 0.0)) return 0.0;
        const double a = std::log(m[0]), b = std::log(m[1]), c = std::log(m[2]);
        const double curvature = a - 2.0 * b + c;
        if (!(curvature < 0.0)) return 0.0;  // not on a peak
        at += step * std::clamp(0.5 * (a - c) / curvature, -1.0, 1.0);
        if (std::fabs(at - bin) > kSearch) return 0.0;
    }
    const std::array<double, 3> aside = Probe(y.data(), at, kStandOutAside);
    if (!(aside[1] > kStandOutRatio * std::max(aside[0], aside[2]))) return 0.0;
    return at;
}

}  // namespace svt
