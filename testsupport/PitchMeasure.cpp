#include "testsupport/PitchMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace svt::test {

namespace {

// The difference function is evaluated over at most this many samples from
// the middle of the stretch: enough to find the period, and it keeps a long
// recording quick to measure.
constexpr size_t kPeriodWindow = 16384;
// A dip of the normalised difference below this is a clear period.
constexpr double kDipThreshold = 0.15;
// A crossing counts as the same point some periods later when it lies within
// this fraction of a period of where the period puts it.
constexpr double kMatchTolerance = 0.05;
// The precise period is measured across as many whole periods as fit into
// this many samples, which divides the error of each crossing's position.
constexpr double kMeasuredSpan = 4096.0;

// The period in samples (fractional), or 0 when nothing is clearly periodic:
// the first clear dip of the cumulative mean normalised difference function,
// refined by a parabola through its three lowest points.
double FindPeriod(const std::vector<double>& x, size_t minLag, size_t maxLag) {
    const size_t window = std::min(x.size() - maxLag, kPeriodWindow);
    const size_t start = (x.size() - maxLag - window) / 2;
    const double* s = x.data() + start;

    std::vector<double> cmnd(maxLag + 1, 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag <= maxLag; ++lag) {
        double d = 0.0;
        for (size_t i = 0; i < window; ++i) {
            const double diff = s[i] - s[i + lag];
            d += diff * diff;
        }
        running += d;
        cmnd[lag] = running > 0.0 ? d * lag / running : 1.0;
    }

    size_t best = 0;
    for (size_t lag = minLag; lag < maxLag; ++lag) {
        if (cmnd[lag] < kDipThreshold) {
            while (lag + 1 < maxLag && cmnd[lag + 1] < cmnd[lag]) ++lag;
            best = lag;
            break;
        }
    }
    if (best <= minLag) return 0.0;  // none, or at the edge of the range
    const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
    const double denom = a - 2 * b + c;
    return best + (denom > 0.0 ? 0.5 * (a - c) / denom : 0.0);
}

// Rising zero crossings, interpolated between samples.
std::vector<double> RisingCrossings(const std::vector<double>& x) {
    std::vector<double> crossings;
    for (size_t i = 1; i < x.size(); ++i) {
        const double a = x[i - 1], b = x[i];
        if (a < 0.0 && b >= 0.0) crossings.push_back(static_cast<double>(i - 1) + -a / (b - a));
    }
    return crossings;
}

// The median distance, divided by `periods`, between each crossing and the
// crossing nearest to `periods` periods later, when that one is close
// enough; 0 when none is.
double MedianPeriod(const std::vector<double>& crossings, double period, int periods) {
    std::vector<double> spans;
    for (size_t i = 0; i < crossings.size(); ++i) {
        const double target = crossings[i] + periods * period;
        auto next = std::lower_bound(crossings.begin() + i + 1, crossings.end(), target);
        double nearest = -1.0;
        if (next != crossings.end()) nearest = *next;
        if (next != crossings.begin() + i + 1 &&
            (nearest < 0.0 || target - *(next - 1) < nearest - target))
            nearest = *(next - 1);
        if (nearest >= 0.0 && std::abs(nearest - target) < kMatchTolerance * period)
            spans.push_back((nearest - crossings[i]) / periods);
    }
    if (spans.empty()) return 0.0;
    std::nth_element(spans.begin(), spans.begin() + spans.size() / 2, spans.end());
    return spans[spans.size() / 2];
}

}  // namespace

double MeasurePitch(const float* samples, size_t count, double rate, double minHz, double maxHz) {
    if (!(minHz > 0.0) || !(maxHz > minHz) || !(rate > 0.0)) return 0.0;
    const size_t minLag = static_cast<size_t>(std::floor(rate / maxHz));
    const size_t maxLag = static_cast<size_t>(std::ceil(rate / minHz)) + 1;
    if (minLag < 2 || count < 2 * maxLag) return 0.0;

    // Without its mean, so that an offset cannot hide the zero crossings.
    std::vector<double> x(samples, samples + count);
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / count;
    for (double& v : x) v -= mean;

    double period = FindPeriod(x, minLag, maxLag);
    if (period <= 0.0) return 0.0;
    // One period at a time first, then across a longer span with the better
    // period, which lands each crossing's partner closely enough.
    const std::vector<double> crossings = RisingCrossings(x);
    if (const double single = MedianPeriod(crossings, period, 1); single > 0.0) {
        period = single;
        const int periods = static_cast<int>(kMeasuredSpan / period);
        if (periods > 1) {
            if (const double spanned = MedianPeriod(crossings, period, periods); spanned > 0.0)
                period = spanned;
        }
    }
    return rate / period;
}

double MeasurePitch(const std::vector<int16_t>& samples, double rate, double minHz, double maxHz) {
    const std::vector<float> x(samples.begin(), samples.end());
    return MeasurePitch(x.data(), x.size(), rate, minHz, maxHz);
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
