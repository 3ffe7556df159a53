#include "analysis/NoiseRemoval.h"

#include <algorithm>
#include <cmath>

namespace svt {

namespace {

// The noise's magnitude is taken as up to six times the print's: a bin of
// noise alone (or of a hum line that the level estimate undervalues) rarely
// rises above that, so such a bin counts as noise whole.
constexpr double kOverEstimate = 6.0;
// Below this log ratio of noise to bin the bin is left alone (share < 1e-13).
constexpr double kUntouchedBelow = -15.0;

}  // namespace

void NoiseShape::Set(const double* print, uint32_t fftSize) {
    Clear();
    if (!print || fftSize < 2) return;
    // A value that is not finite (a damaged print) says nothing about the
    // noise: that bin is left alone.
    print_.assign(print, print + fftSize);
    for (double& v : print_)
        if (!std::isfinite(v)) v = 0.0;
    const double top = *std::max_element(print_.begin(), print_.begin() + fftSize / 2 + 1);
    for (uint32_t k = 0; k <= fftSize / 2; ++k)
        if (print_[k] > 0.0 && print_[k] >= 0.5 * top) loudest_.push_back(k);
}

double NoiseShape::Level(const double* spectrum, uint32_t count) const {
    thread_local std::vector<double> rest;
    rest.clear();
    for (uint32_t k : loudest_)
        if (k < count && std::isfinite(spectrum[k])) rest.push_back(spectrum[k] - print_[k]);
    if (rest.empty()) return -INFINITY;
    const auto middle = rest.begin() + rest.size() / 2;
    std::nth_element(rest.begin(), middle, rest.end());
    return *middle;
}

void NoiseShape::Remove(double* spectrum, uint32_t count) const {
    if (Empty() || !spectrum) return;
    count = std::min<uint32_t>(count, static_cast<uint32_t>(print_.size()));
    const double level = Level(spectrum, count);
    if (!std::isfinite(level)) return;
    const double logOver = std::log(kOverEstimate);
    for (uint32_t k = 0; k < count; ++k) {
        const double l = spectrum[k];
        if (!std::isfinite(l) || !(print_[k] > 0.0)) continue;
        // Log of the noise's magnitude over the bin's; the noise's share of
        // the bin's power is the square of that ratio, at most 1.
        const double d = level + print_[k] + logOver - l;
        if (d >= 0.0)
            spectrum[k] = l - print_[k];
        else if (d >= kUntouchedBelow)
            spectrum[k] = l - print_[k] * std::exp(2.0 * d);
    }
}

}  // namespace svt
