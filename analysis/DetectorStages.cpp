// Stages shared by the General, Guitar and Piano pitch detectors.
#include "analysis/DetectorStages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/LagRefine.h"
#include "analysis/PartialFit.h"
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

namespace {

// The shape of the comb a candidate is scored with: plain multiples, or the
// piano's stretched partials with narrower edges.
struct Comb {
    bool stretched = false;
    double B = 0.0;
    double lowOffset = -1.0;    // low edge of the peak
    double highOffset = 2.0;    // high edge of the peak
    double centreOffset = 0.5;  // window centre below the partial
    double matchLow = 1.5;      // low edge of a matched partial

    std::array<double, 16> partials{};  // S(n) for n = 0..15, worked out once

    Comb(bool stretchedComb, double inharmonicity) : stretched(stretchedComb), B(inharmonicity) {
        if (stretched) lowOffset = -0.5, highOffset = 1.5, centreOffset = 1.0, matchLow = 0.5;
        for (int n = 0; n < 16; ++n) partials[n] = stretched ? Stretch(n, B) : n;
    }
    // The place of partial or divisor n = 1..15, in multiples of the fundamental.
    double S(int n) const { return partials[n]; }
};

constexpr int kScoredPartials = 8;
constexpr double kTopPartial = 1020.0;       // partials above are beyond the spectrum
constexpr double kLowestScoredBin = 12.25;   // partials at or below always count
constexpr double kLowestCandidate = 4.9;     // bins
constexpr double kInBetweenFrom = 7.35;      // candidates above are checked in between
constexpr double kInBetweenBestScore = 4.0;  // ... against a best scored above this
constexpr double kInBetweenDepth = 3.5;      // ... by peaks at most this far below the strongest
constexpr double kFarCheckFrom = 7.5;        // candidates above have far neighbours
constexpr double kEvenOverOdd = 2.0;         // even partials this much stronger: octave up

// A candidate's running state while its partials are scored.
struct Candidate {
    double f0, f1, f2;  // estimate and edges, narrowed by matched partials
    double half;        // window half width: the first estimate's half
    double score = 0.0;
    double oddSum = 0.0, evenSum = 0.0;
    int oddCount = 0, evenCount = 0;
};

// Peaks between the partials of this candidate that the best (lower)
// candidate so far explains count against it. Only peaks within about 30 dB
// of the strongest count: even a clean tone's spectrum holds faint lines
// far below its partials, and on the fine in-between comb of a low
// candidate they added up to penalties that sank the true pitch, so that it
// read two or three octaves low.
double InBetweenPenalty(const double* X, const Candidate& c, const CandidateRecord& best, int j,
                        double sj, double val, double strongest, double weight, const Comb& comb) {
    if (!(c.f0 > kInBetweenFrom && best.estimate > 0 && best.score > kInBetweenBestScore &&
          val > 0))
        return 0.0;
    const int q = RoundHalfUp(c.f0 / best.estimate);
    double penalty = 0.0;
    for (int t = 1; t <= q - 1; ++t) {
        const WindowPeak between = PeakInWindow(
            X, kDetectorBins, (double(t) / q + j - 1) * c.f0 - comb.centreOffset, c.half / q);
        const double kt = between.index;
        if (between.value >= strongest - kInBetweenDepth && kt + 1 > kLowestScoredBin &&
            PeakStandsOut(X, kDetectorBins, kt, std::ceil(sj * c.f0) - kt))
            penalty += (between.value / val) * weight;
    }
    return penalty;
}

// The contribution of partial j found at (val, idx): a match narrows the
// candidate's edges and counts towards the odd/even sums; near and far
// misses count less; anything else counts against it.
double FoundPartial(const double* X, Candidate& c, int j, double sj, double pos, double val,
                    double idx, double strongest, const Comb& comb) {
    const bool low = pos <= kLowestScoredBin;
    const int i = static_cast<int>(idx);
    if (std::floor(sj * c.f1 - 0.5) <= i && i <= std::ceil(sj * c.f2 - 0.5)) {
        c.f1 = std::max(c.f1, (idx - comb.matchLow) / sj);
        c.f2 = std::min(c.f2, (idx + 1.5) / sj);
        c.f0 = (c.f1 + c.f2) / 2.0;
        (j % 2 ? c.oddSum : c.evenSum) += val;
        ++(j % 2 ? c.oddCount : c.evenCount);
        if (low) return 1.5;
        return val / strongest + (PeakStandsOut(X, kDetectorBins, idx, c.half) ? 0.5 : 0.0);
    }
    if (low) return 1.5;
    if (i == std::floor(sj * c.f1) - 2 || i == std::ceil(sj * c.f2)) return 0.8 * val / strongest;
    if (c.f0 > kFarCheckFrom && (i == std::ceil(sj * c.f1) - 3 || i == std::ceil(sj * c.f2) + 1))
        return 0.5 * val / strongest;
    const int e = std::clamp(static_cast<int>(std::ceil(pos)) - 1, 0, kDetectorBins - 1);
    return 0.2 * X[e] / strongest - std::fabs(std::trunc(idx - e)) / c.half;
}

// Scores the peak as the m-th partial of a fundamental: the first eight
// partials, weighted 29/30 down to 22/30.
CandidateRecord ScoreDivisor(const double* X, int peak, double strongest, int m,
                             const CandidateRecord& best, const Comb& comb) {
    const double sm = comb.S(m);
    const double f0 = (peak + 0.5) / sm;
    Candidate c{f0, (peak + comb.lowOffset) / sm, (peak + comb.highOffset) / sm, f0 / 2.0};
    int stoppedAt = 0;
    for (int j = 1; j <= kScoredPartials; ++j) {
        const double weight = (30.0 - j) / 30.0;
        const double sj = comb.S(j);
        const double pos = sj * c.f0;
        if (pos > kTopPartial) {
            stoppedAt = j;
            break;
        }
        const WindowPeak found = PeakInWindow(X, kDetectorBins, pos - comb.centreOffset, c.half);
        double v;
        if (!found.Found()) {
            v = pos <= kLowestScoredBin ? 1.5 : -1.5;
        } else {
            c.score -= InBetweenPenalty(X, c, best, j, sj, found.value, strongest, weight, comb);
            v = FoundPartial(X, c, j, sj, pos, found.value, found.index, strongest, comb);
        }
        c.score += v * weight;
    }
    // Partials beyond the spectrum are credited with the average so far. A
    // candidate that saw nothing but the peak itself gets no such credit:
    // the peak always matches its own candidate, so it says nothing about
    // the partials that cannot be seen (the octave above a tone whose
    // fundamental is missing would otherwise score as a perfect series).
    const bool onlyThePeak = stoppedAt == 2;  // only m = 1 can have scored one partial
    if (stoppedAt > 0 && stoppedAt < kScoredPartials && !onlyThePeak) {
        const double a = std::max(c.score / stoppedAt, 0.0);
        for (int u = stoppedAt + 1; u <= kScoredPartials; ++u) c.score += a * (30 - u) / 30.0;
    }
    // Strong even partials over weak odd ones point to the octave above.
    if (c.oddCount > 0 && c.evenCount > 0 &&
        c.evenSum / c.evenCount - kEvenOverOdd > c.oddSum / c.oddCount)
        c.score -= 1.0;
    return {c.f0, c.f1, c.f2, c.score};
}

}  // namespace

CandidateScores ScoreCandidates(const double* X, int peak, double strongest,
                                const DetectorConfig& cfg, bool stretched, double B) {
    const Comb comb(stretched, B);
    CandidateScores sc;
    sc.best = {peak + 0.5, 0.0, 0.0, 0.0};
    sc.bestDivisor = 1;
    for (int m = 15; m >= 1; --m) {
        const double sm = comb.S(m);
        const double f0 = (peak + 0.5) / sm;
        CandidateRecord& record = sc.records[m];
        record = {f0, (peak + comb.lowOffset) / sm, (peak + comb.highOffset) / sm, 0.0};
        if (f0 < kLowestCandidate || (!stretched && (f0 < cfg.lowBin || f0 > cfg.highBin)))
            continue;
        record = ScoreDivisor(X, peak, strongest, m, sc.best, comb);
        if (sc.best.score < record.score) {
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
        return LagRefine(f, recent);
    // Elsewhere the spectral peak is good to about a cent; a harmonic is
    // placed finer on the samples where it stands out: the walked one, or
    // the highest within reach of the fit. (A high one, not the fundamental:
    // hum and its harmonics crowd the low lines.)
    if (kf <= kFitPartialHighestBin) {
        const double fitted = FitPartial(kf, recent);
        if (fitted > 0.0)
            return std::clamp(fitted, walk.clampLow, walk.clampHigh) / walk.H / divisor;
        return f;
    }
    const double n = std::floor(kFitPartialHighestBin / fH);
    if (n < 1.0) return f;
    const double fitted = FitPartial(n * fH, recent);
    return fitted > 0.0 ? fitted / n / divisor : f;
}

int NearestStretchedPartial(double bin, double F, double B) {
    if (!(F > 0.0) || !(bin > 0.0)) return 1;
    // Stretching only raises the partials, so none beyond the plain count
    // bin / F + 1 can be nearer.
    const int last = static_cast<int>(std::min(bin / F + 1.0, 1024.0));
    int best = 1;
    for (int n = 2; n <= last; ++n)
        if (std::fabs(Stretch(n, B) * F - bin) < std::fabs(Stretch(best, B) * F - bin)) best = n;
    return best;
}

}  // namespace svt
