#include "testsupport/PitchMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace svt::test {

double MeasureFrequency(const std::vector<int16_t>& samples, double sampleRate) {
    std::vector<double> crossings;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double a = samples[i - 1];
        const double b = samples[i];
        if (a < 0.0 && b >= 0.0) crossings.push_back(static_cast<double>(i - 1) + (-a) / (b - a));
    }
    if (crossings.size() < 2) return 0.0;
    std::vector<double> periods;
    for (size_t i = 1; i < crossings.size(); ++i)
        periods.push_back(crossings[i] - crossings[i - 1]);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double median = periods[periods.size() / 2];
    return median > 0.0 ? sampleRate / median : 0.0;
}

double MeasurePitch(const float* x, size_t count, double rate, double minHz, double maxHz) {
    const size_t minLag = static_cast<size_t>(std::floor(rate / maxHz));
    const size_t maxLag = static_cast<size_t>(std::ceil(rate / minHz)) + 1;
    if (minLag < 2 || count < 2 * maxLag) return 0.0;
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
    if (best == 0 || best <= minLag) return 0.0;
    const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
    const double denom = a - 2 * b + c;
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
    return 2.0 * std::hypot(re, im) / weight;
}

double Cents(double hz, double reference) {
    return 1200.0 * std::log2(hz / reference);
}

}  // namespace svt::test
