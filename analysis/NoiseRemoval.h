// Removes a noise print from a log-magnitude spectrum by subtracting the
// noise's magnitude, so that a tone standing above the noise keeps its level
// wherever the noise is strong.
#pragma once

#include <cstdint>
#include <vector>

namespace svt {

// A noise print (log magnitudes relative to their own mean, floored at 0)
// prepared for removal: the bins where the noise stands highest, which tell
// its level in a later spectrum.
class NoiseShape {
  public:
    // Prepares `print` (F values); only bins 0..F/2 are used, the rest
    // mirror them. A print with no bin above 0 holds no noise shape.
    void Set(const double* print, uint32_t fftSize);
    void Clear() { print_.clear(), loudest_.clear(); }
    bool Empty() const { return loudest_.empty(); }

    // The noise's log level in `spectrum` (log magnitudes, first `count`
    // bins): the median, over the loudest bins of the print, of the
    // spectrum less the print. A tone covers few of them, so this follows
    // the noise, not the tone. Minus infinity when nothing is known.
    double Level(const double* spectrum, uint32_t count) const;

    // Replaces each of the first `count` bins of `spectrum` with the log of
    // its magnitude less twice the noise's (the level plus the print), but
    // never less than a tenth of its own magnitude: noise bins drop by
    // ln(10), a tone above the noise keeps its level, and nothing drops
    // further than that, so no tone loses ground against its neighbours.
    void Remove(double* spectrum, uint32_t count) const;

  private:
    std::vector<double> print_;
    std::vector<uint32_t> loudest_;  // bins, loudest quarter of those above 0
};

}  // namespace svt
