// Removes a noise print from a log-magnitude spectrum as far as each bin is
// noise, so that a tone standing above the noise keeps its level wherever the
// noise is strong.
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
    // bins): the median, over the print's loudest bins (those at least half
    // as high as its top), of the spectrum less the print. A tone covers few
    // of them, and for hum they are the lines themselves, steadier than their
    // skirts; so this follows the noise, not the tone. Minus infinity when
    // nothing is known.
    double Level(const double* spectrum, uint32_t count) const;

    // Lowers each of the first `count` bins of `spectrum` by the print times
    // the noise's share of the bin's power, the noise's magnitude being taken
    // as up to six times the print's at the level above. A bin of noise
    // alone drops by its whole print; a tone well above the noise keeps its
    // level even where the noise is strong.
    void Remove(double* spectrum, uint32_t count) const;

  private:
    std::vector<double> print_;
    std::vector<uint32_t> loudest_;  // bins at least half as high as the top
};

}  // namespace svt
