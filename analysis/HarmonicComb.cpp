// Peak tools and the subharmonic comb tests of the pitch detectors.
#include "analysis/HarmonicComb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "analysis/Primitives.h"

namespace svt {

namespace {

constexpr int kTop = kDetectorBins - 1;  // 1023

// ceil/floor of a double as an int, or `fallback` when it cannot be one.
int CeilToInt(double x, int fallback) {
    return std::isfinite(x) && std::fabs(x) < 1e9 ? static_cast<int>(std::ceil(x)) : fallback;
}
int FloorToInt(double x, int fallback) {
    return std::isfinite(x) && std::fabs(x) < 1e9 ? static_cast<int>(std::floor(x)) : fallback;
}

// Mean of s[lo..hi]; callers ensure 0 <= lo <= hi < n.
double MeanOf(const double* s, int lo, int hi) {
    return nspdMean(s + lo, hi - lo + 1);
}

}  // namespace

WindowPeak MaxInRange(const double* spectrum, int n, int lo, int hi) {
    lo = std::max(lo, 0);
    hi = std::min(hi, n - 1);
    if (lo > hi) return {};
    int index = 0;
    const double value = nspdMaxExt(spectrum + lo, hi - lo + 1, &index);
    return {value, static_cast<double>(lo + index)};
}

WindowPeak PeakInWindow(const double* spectrum, int n, double centre, double halfWidth) {
    const int lo = std::max(CeilToInt(centre - halfWidth, n), 0);
    const int hi = std::min(CeilToInt(centre + halfWidth, -1), n - 1);
    if (lo > n - 1 || lo > hi) return {};
    const WindowPeak top = MaxInRange(spectrum, n, lo, hi);
    const int j = static_cast<int>(top.index);
    if (j == lo || j == hi) return {};
    return top;
}

bool PeakStandsOut(const double* spectrum, int n, double centre, double halfWidth) {
    if (!std::isfinite(centre) || centre <= -1.0 || centre >= n) return false;
    const int c = static_cast<int>(centre);  // truncation toward zero
    const int lo = std::max(CeilToInt(centre - halfWidth, n), 0);
    const int hi = std::min(CeilToInt(centre + halfWidth, -1), n - 1);
    if (lo > hi) return false;
    return spectrum[c] - MeanOf(spectrum, lo, hi) >= 2.0;
}

double RefinePeak(const double* s, int k) {
    if (k < 0 || k > kTop) return k;
    // The window reaches out from the peak, at most five bins each way, over
    // the points still at or above 75 % of it, and ends early where the curve
    // rises again. Ending at the first point below 75 % instead would put a
    // steep step at both ends, and the natural spline would then overshoot
    // between the peak and its neighbours: a symmetric Hamming peak would be
    // read up to half a bin off its centre. At least one neighbour on each
    // side is kept, so the spline always has three points.
    const double t = 0.75 * s[k];
    auto end = [&](int step) {
        int last = k + step;
        for (int w = 1; w <= 5; ++w) {
            const int i = k + step * w;
            if (i < 0 || i > kTop) break;
            if (w > 1 && !(s[i] >= t)) break;
            last = i;
            const int beyond = i + step;
            if (beyond >= 0 && beyond <= kTop && s[i] < s[beyond]) break;
        }
        return std::clamp(last, 0, kTop);
    };
    const int lo = end(-1), hi = end(+1);
    const int count = hi - lo + 1;  // 2..11 points

    // Natural cubic spline through (j, s[lo + j]): second derivatives M with
    // M[0] = M[count-1] = 0, solved as a tridiagonal system.
    std::array<double, 11> y{}, m{}, c{}, d{};
    for (int j = 0; j < count; ++j) y[j] = s[lo + j];
    const int inner = count - 2;
    for (int i = 0; i < inner; ++i) {
        const double rhs = 6.0 * (y[i + 2] - 2.0 * y[i + 1] + y[i]);
        const double denom = 4.0 - (i > 0 ? c[i - 1] : 0.0);
        c[i] = 1.0 / denom;
        d[i] = (rhs - (i > 0 ? d[i - 1] : 0.0)) / denom;
    }
    for (int i = inner - 1; i >= 0; --i) m[i + 1] = d[i] - (i + 1 < inner ? c[i] * m[i + 2] : 0.0);

    double bestValue = -INFINITY;
    int bestIndex = 0;
    for (int j = 0; j + 1 < count; ++j) {
        for (int step = 0; step < 64; ++step) {
            const double u = step / 64.0, v = 1.0 - u;
            const double value = v * y[j] + u * y[j + 1] +
                                 ((v * v * v - v) * m[j] + (u * u * u - u) * m[j + 1]) / 6.0;
            if (value > bestValue) {
                bestValue = value;
                bestIndex = j * 64 + step;
            }
        }
    }
    return lo + bestIndex / 64.0;
}

bool HarmonicPresent(int k, int m, double p, double strongest, double mean, const double* s,
                     int n) {
    if (m <= 0 || !std::isfinite(p)) return false;
    const double r = static_cast<double>(k) / m;
    const double pos = r * p;
    if (!(pos <= n - 4)) return false;
    const int lo = std::min(FloorToInt((p - 1.5) * r - 0.5, 0), FloorToInt(pos - 1.5, 0) - 1);
    const int hi =
        std::min(std::max(CeilToInt((p + 1.5) * r - 0.5, 0), CeilToInt(pos + 1.5, 0) + 1), n - 1);
    const WindowPeak top = MaxInRange(s, n, lo - 1, hi + 1);
    if (!top.Found()) return false;
    const int j = static_cast<int>(top.index);
    if (!PeakStandsOut(s, n, j, pos / 2.0)) return false;
    if (j < lo || j > hi) {
        // A maximum on the widened edge counts only as a peak of its own:
        // where the spectrum keeps rising beyond the window it is the flank
        // of a larger peak outside (the candidate's own, for the lowest
        // probes), which would otherwise pass for a harmonic and make a
        // plain tone read an octave or a twelfth low.
        const int outer = j < lo ? j - 1 : j + 1;
        if (outer >= 0 && outer < n && s[outer] > top.value) return false;
        return top.value >= 5.0;
    }

    double threshold = std::min(mean + 2.0, 0.5 * strongest);
    double localMean = -INFINITY;
    if (k < m) {
        // Everything below the candidate but its last four bins.
        const int last = std::min(FloorToInt(p, 0) - 5, n - 1);
        if (last >= 0) localMean = MeanOf(s, 0, last);
    } else if (n >= 55) {
        const int start = std::clamp(lo - 20, 5, n - 50);
        localMean = MeanOf(s, start, start + 49);
    }
    threshold = std::max(threshold, localMean + 1.0);
    return top.value >= threshold;
}

bool SubharmonicPeak(double p, double strongest, const double* s) {
    const double r = p / 2.0;
    const WindowPeak top = PeakInWindow(s, kDetectorBins, r, r / 2.0);
    const double j = top.index;
    if (j <= 0 || j < r - 2 || j > r + 2) return false;
    return top.value >= std::min(std::max(0.8 * strongest, 5.0), 8.0);
}

namespace {

// One alternative of a comb rule: the probes that must all be present, whether
// the subharmonic peak must be too, and whether the highest probe must lie
// strictly below bin 1020.
struct Alternative {
    std::vector<int> probes;
    bool subharmonic = false;
    bool belowTop = false;
};

struct CombRow {
    std::string_view probes;
    std::string_view piano, guitar, general;  // "" = never, "G" = as General
};

// The comb of each divisor m = 2..15: the harmonic numbers k probed at
// (k/m) * p, and per mode the alternatives of which at least one must hold
// ("3+5" = probes 3 and 5 present, "S" = the subharmonic peak, "*" = highest
// probe below bin 1020).
// clang-format off
constexpr std::array<CombRow, 14> kCombRows{{
    /* 2 */ {"1 3 4 5 6 7 10 11 12", "1, 3+4, 3+5, 4+5+6, 10+11+12", "3*, 5*, 7*, 1+S",
             "1+3*, 1+S, 3+4+5*, 3+6+7*, 4+5+6+7*"},
    /* 3 */ {"1 2 4 5 6 7 8 10 11 12", "1+2, 1+4, 2+4, 4+5, 5+6, 10+11+12", "2, 4, 1+5+7*",
             "1+2, 1+4*, 2+4*, 1+5+7*, 2+5+7*, 2+5+8*, 4+5+6*"},
    /* 4 */ {"1 2 3 5 6 7 9 10 11 12", "1+5+6, 2+3+5, 2+3+6, 2+5+6, 3+5+6, 10+11+12",
             "2+3, 1+3+5*, 3+5+7*, 3+9+10*, 2+5+6+7*",
             "1+2+3, 1+3+5*, 2+3+5*, 3+5+7*, 3+9+10*, 2+5+6+7*"},
    /* 5 */ {"1 2 3 4 6 7 8 10 11 12", "1+4+6, 2+3+4, 2+4+6, 3+4+6, 10+11+12", "G",
             "1+3, 3+7*, 4+7*, 7+8*, 1+2+4, 2+3+4, 2+4+6*, 3+4+6*"},
    /* 6 */ {"1 2 3 4 5 7 10 11 12", "1+4+5, 2+3+4, 2+4+5, 3+4+5, 10+11+12", "G",
             "2+3+4, 2+3+5, 2+5+7*, 3+4+5, 3+4+7*, 3+5+7*"},
    /* 7 */ {"1 2 3 4 5 6 8 9 10", "", "G",
             "1+3+5, 5+8+9*, 6+8+9*, 6+9+10*, 8+9+10*, 2+3+4+5, 2+3+4+6, 2+3+5+6, 4+5+6+8"},
    /* 8 */ {"1 2 3 4 5 6 7 9", "", "G",
             "5+6+7, 1+3+5+7, 2+3+5+7, 2+3+6+7, 2+4+5+7, 3+4+5+7, 3+4+6+7, 3+5+6+9*"},
    /* 9 */ {"1 2 3 4 5 6 7 8 10 11 12", "2+4+5, 3+4+5, 3+4+6, 3+5+6, 4+5+6, 10+11+12", "G",
             "1+3+5, 1+3+7, 1+5+7, 3+5+7, 2+3+4+8, 2+3+5+8, 2+3+7+8, 2+4+5+8, 2+4+6+8, "
             "3+4+5+8, 3+4+7+8, 4+5+6+7, 4+5+7+8, 4+6+7+8, 5+6+7+8"},
    /* 10 */ {"1 2 3 4 5 6 7 8 9 11 12", "2+4+5, 3+4+5, 3+4+6, 3+5+6, 4+5+6, 9+11+12", "G",
              "1+3+5+7, 1+3+7+9, 1+5+7+9, 3+4+5+6, 3+4+5+7, 3+4+5+9, 3+4+6+7, 3+4+6+9, "
              "3+4+7+9, 3+4+8+9, 3+5+6+7, 3+5+7+9, 3+5+8+9, 4+5+7+9, 5+6+8+9, 5+7+8+9, "
              "6+7+8+9"},
    /* 11 */ {"1 2 3 4 5 6 7 8 9 10 12", "2+4+5, 3+4+5, 3+4+6, 3+5+6, 4+5+6, 9+10+12", "G",
              "1+3+5+7, 1+3+5+9, 1+3+5+10, 1+3+7+9, 1+3+7+10, 1+3+9+10, 1+5+7+9, 3+5+7+9, "
              "3+5+7+10, 3+5+9+10, 3+7+9+10, 5+7+9+10, 7+8+9+10"},
    /* 12 */ {"1 2 3 4 5 6 7 9 10 11", "2+4+5, 3+4+5, 3+4+6, 3+5+6, 4+5+6, 9+10+11", "G",
              "1+3+5+7, 1+3+7+9, 1+3+9+11, 1+5+7+9, 1+5+9+11, 1+7+9+11, 3+5+7+9, 3+5+7+11, "
              "3+7+9+11, 5+7+9+11"},
    /* 13 */ {"1 2 3 4 5 6 7 9 10 11 12 14", "2+4+5, 3+4+5, 3+4+6, 3+5+6, 4+5+6, 10+11+12", "G",
              "1+3+5+7, 1+3+5+9, 1+3+5+11, 1+3+7+9, 1+3+7+11, 1+3+9+11, 1+5+7+9, 1+5+7+11, "
              "1+5+9+11, 1+7+9+11, 3+5+7+9, 3+5+7+11, 3+5+9+11, 3+7+9+11, 5+7+9+11, "
              "6+11+12+14*"},
    /* 14 */ {"3 5 6 9 11 12 13", "", "G",
              "3+5+9+11, 3+5+9+13, 3+5+11+13, 3+5+12+13, 3+9+11+13, 3+9+12+13, 3+11+12+13, "
              "5+9+11+13, 5+9+12+13, 5+11+12+13, 6+11+12+13, 9+11+12+13"},
    /* 15 */ {"4 6 7 9 11 13 14", "", "G",
              "4+7+11+13, 4+7+11+14, 4+7+13+14, 4+9+11+13, 4+9+11+14, 4+9+13+14, 4+11+13+14, "
              "6+7+11+13, 6+7+11+14, 6+7+13+14, 6+11+13+14, 7+9+11+13, 7+9+11+14, 7+9+13+14, "
              "7+11+13+14, 9+11+13+14"},
}};
// clang-format on

std::vector<int> ParseNumbers(std::string_view text) {
    std::vector<int> out;
    int value = -1;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            value = (value < 0 ? 0 : value * 10) + (ch - '0');
        } else if (value >= 0) {
            out.push_back(value);
            value = -1;
        }
    }
    if (value >= 0) out.push_back(value);
    return out;
}

std::vector<Alternative> ParseRule(std::string_view text) {
    std::vector<Alternative> rule;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        Alternative alt;
        alt.belowTop = item.find('*') != std::string_view::npos;
        alt.subharmonic = item.find('S') != std::string_view::npos;
        alt.probes = ParseNumbers(item);
        rule.push_back(std::move(alt));
    }
    return rule;
}

struct ParsedRow {
    std::vector<int> probes;
    std::array<std::vector<Alternative>, 3> rules;  // by InstrumentMode
};

const std::array<ParsedRow, 14>& CombRules() {
    static const std::array<ParsedRow, 14> rows = [] {
        std::array<ParsedRow, 14> parsed;
        for (size_t i = 0; i < kCombRows.size(); ++i) {
            const CombRow& row = kCombRows[i];
            parsed[i].probes = ParseNumbers(row.probes);
            parsed[i].rules[General] = ParseRule(row.general);
            parsed[i].rules[Piano] = ParseRule(row.piano);
            parsed[i].rules[Guitar] =
                row.guitar == "G" ? parsed[i].rules[General] : ParseRule(row.guitar);
        }
        return parsed;
    }();
    return rows;
}

}  // namespace

bool SubharmonicTest(int m, const DetectorConfig& cfg, double p, double strongest, double mean,
                     const double* s, int n) {
    if (m < 2 || m > 15 || cfg.mode < General || cfg.mode > Piano) return false;
    const double f = p / m;
    if (!(f >= cfg.lowBin && f <= cfg.highBin)) return false;

    const ParsedRow& row = CombRules()[m - 2];
    std::array<bool, 16> present{};
    for (int k : row.probes) present[k] = HarmonicPresent(k, m, p, strongest, mean, s, n);
    const bool sub = SubharmonicPeak(p, strongest, s);

    // An alternative marked "below the top" is judged on the probes the
    // spectrum shows: probes at or above bin n - 4 cannot be seen, so they
    // neither confirm nor refute it. Taking them as absent made every such
    // alternative fail for high candidates, whose upper partials lie beyond
    // the spectrum. An alternative cut short must still see a probe that is
    // no harmonic of p itself (k not a multiple of m): p's own harmonics are
    // there for any plain tone at p and confirm nothing.
    for (const Alternative& alt : row.rules[cfg.mode]) {
        bool holds = !alt.subharmonic || sub;
        size_t seen = 0;
        bool seenBetween = false;
        for (int k : alt.probes) {
            if (alt.belowTop && !(static_cast<double>(k) / m * p < n - 4)) continue;
            holds = holds && present[k];
            ++seen;
            seenBetween = seenBetween || k % m != 0;
        }
        if (holds && seen > 0 && (seen == alt.probes.size() || seenBetween)) return true;
    }
    return false;
}

// Every probe a rule names must be one of its row's probes (checked by the
// tests through this accessor).
bool CombRulesUseOnlyTheirProbes() {
    for (const ParsedRow& row : CombRules())
        for (const auto& rule : row.rules)
            for (const Alternative& alt : rule)
                for (int k : alt.probes)
                    if (std::find(row.probes.begin(), row.probes.end(), k) == row.probes.end())
                        return false;
    return true;
}

}  // namespace svt
