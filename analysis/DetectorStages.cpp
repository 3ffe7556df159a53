// Stages shared by the General, Guitar and Piano pitch detectors.
#include "analysis/DetectorStages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/LagRefine.h"
#include "analysis/PitchScale.h"
#include "analysis/Primitives.h"

namespace svt {

namespace {

// How far from its highest bin the refined position of a walked harmonic may lie.
constexpr double kHarmonicClampReach = 1.0;

// Below these (bins) the final estimate is refined by the lag: the measured
// harmonic's place, the fundamental, and the harmonic's own pitch.
constexpr double kLagRefineBelowHarmonic = 200.0;
constexpr double kLagRefineBelowFundamental = 20.0;
constexpr double kLagRefineBelowHarmonicPitch = 35.0;

int TruncBin(double bin) {
    if (!(bin > 0.0)) return 0;
    return bin >= kDetectorBins ? kDetectorBins - 1 : static_cast<int>(bin);
}

}  // namespace

namespace {

double AboveFloor(double value, double floor) {
    const double x = value - floor;
    return x > 0.0 && std::isfinite(x) ? x : 0.0;
}

}  // namespace

void ComputeFloor(const double* clean, NoiseFloorHistory& history, FlooredSpectrum& out,
                  const double* ownClean) {
    std::fill(std::begin(out.X), std::end(out.X), 0.0);
    std::fill(std::begin(out.own), std::end(out.own), 0.0);
    out.floor = 0.0;
    out.mean = 0.0;
    out.usable = false;

    // The mean of the 21st to 70th smallest values: only those ranks need to
    // be in place. NaN counts as the largest value.
    double ranked[kDetectorBins];
    for (int i = 0; i < kDetectorBins; ++i) ranked[i] = std::isnan(clean[i]) ? INFINITY : clean[i];
    std::nth_element(ranked, ranked + 70, ranked + kDetectorBins);
    std::nth_element(ranked, ranked + 20, ranked + 70);
    const double g = nspdMean(ranked + 20, 50);
    // Digital silence gives -inf here; recording it would make every later
    // floor -inf for sixteen blocks, so such a block is left out.
    if (!std::isfinite(g)) return;

    history.values[history.next] = g;
    history.count = std::min(history.count + 1, 16);
    const double h = nspdMean(history.values, history.count);
    history.next = (history.next + 1) % 16;

    out.floor = std::min(g, h);
    for (int i = 0; i < kDetectorBins; ++i) {
        out.X[i] = AboveFloor(clean[i], out.floor);
        out.own[i] = ownClean ? AboveFloor(ownClean[i], out.floor) : out.X[i];
    }
    out.mean = nspdMean(out.X, kDetectorBins);
    out.usable = true;
}

StrongestPeak FindStrongestPeak(const double* X, double lowBin, double highBin) {
    const int lo = TruncBin(lowBin);
    const WindowPeak top = MaxInRange(X, kDetectorBins, lo, kDetectorBins - 1);
    StrongestPeak result{top.value, static_cast<int>(top.index)};
    while ((result.peak > 50 || result.peak > highBin) && result.peak - 10 >= lo + 10) {
        const WindowPeak lower = MaxInRange(X, kDetectorBins, lo, result.peak - 11);
        if (lower.value < 0.9 * result.strongest) break;
        result.peak = static_cast<int>(lower.index);
    }
    return result;
}

StrongestPeak FindStrongestPeakPiano(const double* X) {
    const WindowPeak top = MaxInRange(X, kDetectorBins, 0, kDetectorBins - 1);
    StrongestPeak result{top.value, static_cast<int>(top.index)};
    while (result.peak > 50) {
        const WindowPeak lower = MaxInRange(X, kDetectorBins, 0, result.peak - 11);
        if (lower.value < 0.9 * result.strongest) break;
        result.peak = static_cast<int>(lower.index);
    }
    return result;
}

HarmonicWalk WalkHarmonics(const double* X, int peak) {
    HarmonicWalk walk;
    double lowE = peak - 1.0, highE = peak + 2.0;
    walk.K = peak;
    walk.clampLow = peak - 1.0;
    walk.clampHigh = peak + 2.0;
    walk.centre = peak + 0.5;
    int misses = 0;
    for (int h = 2; h <= 10; ++h) {
        const int a = static_cast<int>(std::floor(h * lowE));
        const int b = static_cast<int>(std::floor(h * highE));
        if (b >= 1020) break;
        const WindowPeak top = MaxInRange(X, kDetectorBins, a, b);
        const bool found = top.value > 4.0 && PeakStandsOut(X, kDetectorBins, top.index, b - a + 1);
        if (!found) {
            if (++misses >= 3) break;
            continue;
        }
        const int j = static_cast<int>(top.index);
        const double kf = j + 0.5;
        const double cL = (kf - 1.5) / h, cH = (kf + 1.5) / h;
        if (lowE < cL && cL < highE) lowE = (cL + lowE) / 2.0;
        if (lowE < cH && cH < highE) highE = (cH + highE) / 2.0;
        walk.H = h;
        walk.K = j;
        // The true line lies within half a bin of its highest bin j; the
        // limits keep the spline from running off beyond that.
        walk.clampLow = j - kHarmonicClampReach;
        walk.clampHigh = j + kHarmonicClampReach;
        walk.centre = (lowE + highE) / 2.0;
        misses = 0;
    }
    return walk;
}

CandidateScores ScoreCandidates(const double* X, int peak, double strongest,
                                const DetectorConfig& cfg, bool stretched, double B) {
    auto s = [&](double n) { return stretched ? Stretch(n, B) : n; };
    const double lowOffset = stretched ? -0.5 : -1.0;   // low edge of the peak
    const double highOffset = stretched ? 1.5 : 2.0;    // high edge of the peak
    const double centreOffset = stretched ? 1.0 : 0.5;  // window centre below the partial
    const double matchLow = stretched ? 0.5 : 1.5;      // low edge of a matched partial

    CandidateScores sc;
    sc.best = {peak + 0.5, 0.0, 0.0, 0.0};
    sc.bestDivisor = 1;
    for (int m = 15; m >= 1; --m) {
        const double sm = s(m);
        double f0 = (peak + 0.5) / sm, f1 = (peak + lowOffset) / sm, f2 = (peak + highOffset) / sm;
        CandidateRecord& record = sc.records[m];
        record = {f0, f1, f2, 0.0};
        if (f0 < 4.9 || (!stretched && (f0 < cfg.lowBin || f0 > cfg.highBin))) continue;

        const double half = f0 / 2.0;
        double score = 0.0;
        double oddSum = 0.0, evenSum = 0.0;
        int oddCount = 0, evenCount = 0, stoppedAt = 0;
        for (int j = 1; j <= 8; ++j) {
            const double w = 30 - j;
            const double sj = s(j);
            const double pos = sj * f0;
            if (pos > 1020) {
                stoppedAt = j;
                break;
            }
            const bool low = pos <= 12.25;  // the lowest partials always count
            const WindowPeak found = PeakInWindow(X, kDetectorBins, pos - centreOffset, half);
            double v;
            if (!found.Found()) {
                v = low ? 1.5 : -1.5;
            } else {
                const double val = found.value, idx = found.index;
                const int e =
                    std::clamp(static_cast<int>(std::ceil(pos)) - 1, 0, kDetectorBins - 1);
                const int i = static_cast<int>(idx);
                // Peaks between the partials of this candidate that the best
                // (lower) candidate so far explains count against it.
                if (f0 > 7.35 && sc.best.estimate > 0 && sc.best.score > 4.0 && val > 0) {
                    const int q = RoundHalfUp(f0 / sc.best.estimate);
                    for (int t = 1; t <= q - 1; ++t) {
                        const WindowPeak between =
                            PeakInWindow(X, kDetectorBins,
                                         (double(t) / q + j - 1) * f0 - centreOffset, half / q);
                        const double kt = between.index;
                        if (kt + 1 > 12.25 &&
                            PeakStandsOut(X, kDetectorBins, kt, std::ceil(sj * f0) - kt))
                            score -= (between.value / val) * w / 30.0;
                    }
                }
                if (std::floor(sj * f1 - 0.5) <= i && i <= std::ceil(sj * f2 - 0.5)) {
                    f1 = std::max(f1, (idx - matchLow) / sj);
                    f2 = std::min(f2, (idx + 1.5) / sj);
                    f0 = (f1 + f2) / 2.0;
                    v = low ? 1.5
                            : val / strongest +
                                  (PeakStandsOut(X, kDetectorBins, idx, half) ? 0.5 : 0.0);
                    if (j % 2) {
                        oddSum += val;
                        ++oddCount;
                    } else {
                        evenSum += val;
                        ++evenCount;
                    }
                } else if (i == std::floor(sj * f1) - 2 || i == std::ceil(sj * f2)) {
                    v = low ? 1.5 : 0.8 * val / strongest;
                } else if (f0 > 7.5 &&
                           (i == std::ceil(sj * f1) - 3 || i == std::ceil(sj * f2) + 1)) {
                    v = low ? 1.5 : 0.5 * val / strongest;
                } else {
                    v = low ? 1.5 : 0.2 * X[e] / strongest - std::fabs(std::trunc(idx - e)) / half;
                }
            }
            score += v * w / 30.0;
        }
        // Partials beyond the spectrum are credited with the average so far.
        if (stoppedAt > 0 && stoppedAt < 8) {
            const double a = std::max(score / stoppedAt, 0.0);
            for (int u = stoppedAt + 1; u <= 8; ++u) score += a * (30 - u) / 30.0;
        }
        // Strong even partials over weak odd ones point to the octave above.
        if (oddCount > 0 && evenCount > 0 && evenSum / evenCount - 2.0 > oddSum / oddCount)
            score -= 1.0;

        record = {f0, f1, f2, score};
        if (sc.best.score < score) {
            sc.best = record;
            sc.bestDivisor = m;
        }
    }
    return sc;
}

namespace {

// The further divisors tried when the best divisor m fails its own test, in
// groups; the two divisors of a pair go in the order of their record scores.
struct DivisorGroups {
    int groups[3][2];  // 0 = empty slot
};

constexpr DivisorGroups kFurtherDivisors[16] = {
    {},                          // 0
    {},                          // 1
    {},                          // 2
    {},                          // 3
    {{{2, 0}}},                  // 4
    {},                          // 5
    {{{3, 2}}},                  // 6
    {},                          // 7
    {{{4, 0}, {2, 0}}},          // 8
    {{{3, 0}}},                  // 9
    {{{5, 2}}},                  // 10
    {},                          // 11
    {{{6, 0}, {4, 0}, {3, 2}}},  // 12
    {},                          // 13
    {{{7, 2}}},                  // 14
    {{{5, 3}}},                  // 15
};

std::vector<int> FurtherDivisors(int m, const CandidateScores& scores) {
    std::vector<int> order;
    if (m < 0 || m > 15) return order;
    for (const auto& group : kFurtherDivisors[m].groups) {
        int a = group[0], b = group[1];
        if (a == 0) continue;
        if (b != 0) {
            const double sa = scores.records[a].score, sb = scores.records[b].score;
            if (sb > sa || (sb == sa && b < a)) std::swap(a, b);
            order.push_back(a);
            order.push_back(b);
        } else {
            order.push_back(a);
        }
    }
    return order;
}

}  // namespace

int DivisorCascade(const CandidateScores& scores, double strongest, double mean, const double* X,
                   const DetectorConfig& cfg) {
    if (scores.best.score >= 7.0) return scores.bestDivisor;
    const int M = scores.bestDivisor;
    if (M == 1) return 1;
    const double p = M * scores.best.estimate;
    if (SubharmonicTest(M, cfg, p, strongest, mean, X, kDetectorBins)) return M;
    const std::vector<int> further = FurtherDivisors(M, scores);
    for (int d : further)
        if (SubharmonicTest(d, cfg, p, strongest, mean, X, kDetectorBins)) return d;
    // Nothing confirmed: the first plain reading that lies within the bounds.
    std::vector<int> fallback{1};
    fallback.insert(fallback.end(), further.begin(), further.end());
    for (int d : fallback) {
        const double f = p / d;
        if (f >= cfg.lowBin && f <= cfg.highBin) return d;
    }
    return M;
}

double PlaceFundamental(const HarmonicWalk& walk, int divisor, const double* own,
                        const double* recent, const DetectorConfig* bounds) {
    const double kf = std::clamp(RefinePeak(own, walk.K), walk.clampLow, walk.clampHigh);
    const double fH = kf / walk.H;
    double f = fH / divisor;
    if (bounds && !(f >= bounds->lowBin && f <= bounds->highBin)) return 0.0;
    // The spectrum resolves low lines and low harmonics too coarsely; the
    // autocorrelation measures their period instead.
    if (kf < kLagRefineBelowHarmonic || f < kLagRefineBelowFundamental ||
        fH < kLagRefineBelowHarmonicPitch)
        f = LagRefine(f, recent);
    return f;
}

}  // namespace svt
