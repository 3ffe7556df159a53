/*
 * Finds rising zero crossings, each placed between two samples by linear interpolation, and
 * returns the sample rate divided by the median gap between them.
 */
#include "audio/tests/support/PitchMeasure.h"

#include <algorithm>
#include <cstddef>

namespace svt::test {

double MeasureFrequency(const std::vector<int16_t>& samples, double sampleRate) {
    std::vector<double> crossings;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double a = samples[i - 1];
        const double b = samples[i];
        // With a = -100 and b = 300, the crossing lies a quarter of the way past sample i - 1.
        if (a < 0.0 && b >= 0.0) crossings.push_back(static_cast<double>(i - 1) + (-a) / (b - a));
    }
    if (crossings.size() < 2) return 0.0;
    std::vector<double> periods;
    for (size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double median = periods[periods.size() / 2];
    return median > 0.0 ? sampleRate / median : 0.0;
}

}  // namespace svt::test
