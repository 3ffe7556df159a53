#include "analysis/NoiseLines.h"

#include <algorithm>
#include <cmath>
#include <complex>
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
    lines_.clear();
    fftSize_ = fftSize;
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

void NoiseLines::Remove(const double* samples, int count, double rate, const double* spectrum,
                        double* out) const {
    std::copy(samples, samples + count, out);
    if (count < 2 || !(rate > 0.0)) return;
    thread_local std::vector<double> hann;
    if (hann.size() != static_cast<size_t>(count)) {
        hann.resize(count);
        for (int n = 0; n < count; ++n)
            hann[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / (count - 1));
    }
    const double weight = 0.5 * (count - 1);  // sum of the Hann weights
    for (const Line& line : lines_) {
        if (spectrum && !LooksLikeThePrint(line, spectrum)) continue;
        const std::complex<double> step = std::polar(1.0, 2.0 * std::numbers::pi * line.hz / rate);
        // The line as A cos(wn + phi) is c e^{iwn} + conj; c = A/2 e^{i phi}.
        std::complex<double> turn = 1.0, sum = 0.0;
        for (int n = 0; n < count; ++n, turn *= step) sum += hann[n] * out[n] * std::conj(turn);
        const std::complex<double> c = sum / weight;
        turn = 1.0;
        for (int n = 0; n < count; ++n, turn *= step) out[n] -= 2.0 * (c * turn).real();
    }
}

}  // namespace svt
