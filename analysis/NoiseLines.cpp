#include "analysis/NoiseLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace svt {

namespace {

// A line's peak stands this far (log) above the print 4 bins to either side;
// a sinusoid's main lobe ends within 2 bins, while the averaged print of
// broadband noise varies by a few tenths.
constexpr double kProminence = 3.0;
constexpr int kShoulder = 4;
constexpr size_t kMostLines = 6;
// Within its main lobe a line alone has the print's shape: the spectrum less
// the print is level there. A tone near the line tilts it by more than this
// (log), and the line cannot be told from the tone.
constexpr double kMostTilt = 1.0;

}  // namespace

bool NoiseLines::LooksLikeThePrint(const Line& line, const double* spectrum) {
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < kLobe; ++i) {
        const double rest = spectrum[line.bin - kLobe / 2 + i] - line.lobe[i];
        lo = std::min(lo, rest);
        hi = std::max(hi, rest);
    }
    return hi - lo <= kMostTilt;
}

void NoiseLines::Set(const double* print, uint32_t fftSize, double rate) {
    Clear();
    if (!print || fftSize < 4 * kShoulder || !(rate > 0.0)) return;
    const auto at = [&](int k) { return std::isfinite(print[k]) ? print[k] : 0.0; };
    for (int k = kShoulder; k + kShoulder <= static_cast<int>(fftSize / 2); ++k) {
        const double a = at(k - 1), b = at(k), c = at(k + 1);
        if (!(b >= a && b > c) || b - std::max(at(k - kShoulder), at(k + kShoulder)) < kProminence)
            continue;
        // The parabola through the peak and its neighbours places it.
        const double curvature = a - 2.0 * b + c;
        const double offset =
            curvature < 0.0 ? std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5) : 0.0;
        Line line{(k + offset) * rate / fftSize, b - 0.25 * (a - c) * offset, k, {}};
        for (int i = 0; i < kLobe; ++i) line.lobe[i] = at(k - kLobe / 2 + i);
        lines_.push_back(line);
    }
    std::sort(lines_.begin(), lines_.end(),
              [](const Line& x, const Line& y) { return x.height > y.height; });
    if (lines_.size() > kMostLines) lines_.resize(kMostLines);
}

void NoiseLines::Prepare(int count, double rate) const {
    if (waveCount_ == count && waveRate_ == rate && waves_.size() == lines_.size()) return;
    hann_.resize(count);
    for (int n = 0; n < count; ++n)
        hann_[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / (count - 1));
    waves_.resize(lines_.size());
    for (size_t j = 0; j < lines_.size(); ++j) {
        const double w = 2.0 * std::numbers::pi * lines_[j].hz / rate;
        waves_[j].cosine.resize(count);
        waves_[j].sine.resize(count);
        for (int n = 0; n < count; ++n) {
            waves_[j].cosine[n] = std::cos(w * n);
            waves_[j].sine[n] = std::sin(w * n);
        }
    }
    waveCount_ = count;
    waveRate_ = rate;
}

void NoiseLines::Remove(const double* samples, int count, double rate, const double* spectrum,
                        double* out) const {
    std::copy(samples, samples + count, out);
    if (count < 2 || !(rate > 0.0) || lines_.empty()) return;
    Prepare(count, rate);
    const double weight = 0.5 * (count - 1);  // sum of the Hann weights
    for (size_t j = 0; j < lines_.size(); ++j) {
        if (spectrum && !LooksLikeThePrint(lines_[j], spectrum)) continue;
        const double* cosine = waves_[j].cosine.data();
        const double* sine = waves_[j].sine.data();
        // The line as a cos(wn) + b sin(wn): a and b from the weighted
        // projections, in four running sums so the loop need not wait on one.
        double pc[4] = {}, ps[4] = {};
        int n = 0;
        for (; n + 4 <= count; n += 4)
            for (int i = 0; i < 4; ++i) {
                const double x = hann_[n + i] * out[n + i];
                pc[i] += x * cosine[n + i];
                ps[i] += x * sine[n + i];
            }
        for (; n < count; ++n) {
            pc[0] += hann_[n] * out[n] * cosine[n];
            ps[0] += hann_[n] * out[n] * sine[n];
        }
        const double a = 2.0 * (pc[0] + pc[1] + pc[2] + pc[3]) / weight;
        const double b = 2.0 * (ps[0] + ps[1] + ps[2] + ps[3]) / weight;
        for (n = 0; n < count; ++n) out[n] -= a * cosine[n] + b * sine[n];
    }
}

}  // namespace svt
