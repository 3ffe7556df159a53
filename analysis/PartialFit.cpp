// Sub-bin placing of one line by the windowed spectrum at any frequency.
#include "analysis/PartialFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/LagRefine.h"

namespace svt {

namespace {

// 44100 Hz -> 11025 Hz, so that a bin of the 2048-point spectrum at the low
// rate stays a bin: one turn per 2048 decimated samples.
constexpr int kDecimation = 4;
constexpr int kTaps = 48;  // low-pass before decimating (a multiple of 4); see Taps()
constexpr int kPoints = (kRecentSamples - kTaps) / kDecimation + 1;
constexpr double kLowestBin = 3.0;    // see the header
constexpr double kSearch = 1.5;       // bins either side of the estimate
constexpr double kFirstStep = 1.0;    // bins between the three probes
constexpr double kStepShrink = 0.15;  // per placing
constexpr int kPlacings = 2;
// A line stands out when it is this many times the spectrum 2.5 bins aside
// (the four-term window's side lobes are 92 dB down; a real line beats its
// surroundings by far more than this).
constexpr double kStandOutAside = 2.5, kStandOutRatio = 4.0;

// Blackman-windowed sinc low-pass, cut off at 5.5 kHz: flat up to about
// 3 kHz and more than 70 dB down from 8 kHz, so no partial folds onto the
// lines below bin 400 (2153 Hz) when only every fourth sample is kept.
const std::array<double, kTaps>& Taps() {
    static const std::array<double, kTaps> taps = [] {
        std::array<double, kTaps> h{};
        const double cutoff = 5500.0 / 44100.0, middle = (kTaps - 1) / 2.0;
        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k) {
            const double t = k - middle;
            const double x = 2.0 * std::numbers::pi * k / (kTaps - 1);
            const double window = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
            h[k] = window * std::sin(2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
            sum += h[k];
        }
        for (double& v : h) v /= sum;
        return h;
    }();
    return taps;
}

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

// Magnitudes of the windowed samples' spectrum at each of `count` bins, in
// one pass: a phasor per frequency, turned by real arithmetic (the complex
// type's product guards against infinities and is several times slower).
template <int count>
std::array<double, count> Probe(const double* y, const std::array<double, count>& bins) {
    double re[count] = {}, im[count] = {}, c[count], s[count], cw[count], sw[count];
    for (int k = 0; k < count; ++k) {
        const double w = -2.0 * std::numbers::pi * bins[k] / 2048.0;
        c[k] = 1.0, s[k] = 0.0, cw[k] = std::cos(w), sw[k] = std::sin(w);
    }
    for (int i = 0; i < kPoints; ++i) {
        for (int k = 0; k < count; ++k) {
            re[k] += y[i] * c[k];
            im[k] += y[i] * s[k];
            const double next = c[k] * cw[k] - s[k] * sw[k];
            s[k] = c[k] * sw[k] + s[k] * cw[k];
            c[k] = next;
        }
    }
    std::array<double, count> out;
    for (int k = 0; k < count; ++k) out[k] = std::hypot(re[k], im[k]);
    return out;
}

}  // namespace

double FitPartial(double bin, const double* recent) {
    if (!recent || !(bin >= kLowestBin && bin <= kFitPartialHighestBin)) return 0.0;
    thread_local std::array<double, kPoints> y;
    const auto& taps = Taps();
    const auto& window = Window();
    for (int i = 0; i < kPoints; ++i) {
        const double* r = recent + kDecimation * i;
        double v[4] = {};  // four sums in flight
        for (int k = 0; k < kTaps; k += 4)
            for (int j = 0; j < 4; ++j) v[j] += taps[k + j] * r[k + j];
        y[i] = window[i] * ((v[0] + v[1]) + (v[2] + v[3]));
        if (!std::isfinite(y[i])) return 0.0;
    }
    // A parabola through the log magnitudes at three probes places the peak;
    // placed again with closer probes it settles within about 1e-4 bins.
    double at = bin, step = kFirstStep, top = 0.0;
    for (int placing = 0; placing < kPlacings; ++placing, step *= kStepShrink) {
        const std::array<double, 3> m = Probe<3>(y.data(), {at - step, at, at + step});
        if (!(m[0] > 0.0 && m[1] > 0.0 && m[2] > 0.0)) return 0.0;
        const double a = std::log(m[0]), b = std::log(m[1]), c = std::log(m[2]);
        const double curvature = a - 2.0 * b + c;
        if (!(curvature < 0.0)) return 0.0;  // not on a peak
        at += step * std::clamp(0.5 * (a - c) / curvature, -1.0, 1.0);
        top = m[1];
        if (std::fabs(at - bin) > kSearch) return 0.0;
    }
    const std::array<double, 2> aside =
        Probe<2>(y.data(), {at - kStandOutAside, at + kStandOutAside});
    if (!(top > kStandOutRatio * std::max(aside[0], aside[1]))) return 0.0;
    return at;
}

}  // namespace svt
