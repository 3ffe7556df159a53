// Peak tools and subharmonic comb tests on small hand-made spectra.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/HarmonicComb.h"

namespace svt {
namespace {

constexpr int kN = kDetectorBins;

std::vector<double> Flat(double value = 0.0) {
    return std::vector<double>(kN, value);
}

// A peak of the given height and half width (in bins) centred at `centre`.
void AddPeak(std::vector<double>& s, double centre, double height, double halfWidth = 1.5) {
    for (int i = 0; i < kN; ++i) {
        const double d = (i - centre) / halfWidth;
        s[i] = std::max(s[i], height * std::exp(-d * d));
    }
}

TEST(PeakInWindow, FindsOnlyInteriorMaxima) {
    std::vector<double> rising = Flat();
    for (int i = 0; i < kN; ++i) rising[i] = i * 0.01;
    std::vector<double> peaked = Flat();
    AddPeak(peaked, 100.0, 8.0);
    AddPeak(peaked, 2.0, 8.0);
    AddPeak(peaked, 1021.0, 8.0);

    struct Case {
        const std::vector<double>* s;
        double centre, half;
        double index;  // -2 for no peak
    } cases[] = {
        {&rising, 50.0, 5.0, -2},      // maximum on the upper edge
        {&peaked, 100.0, 5.0, 100},    // plain peak
        {&peaked, 103.0, 3.0, -2},     // window starts on the slope
        {&peaked, 2.0, 6.0, 2},        // window clamped at bin 0
        {&peaked, 1021.0, 5.0, 1021},  // window clamped at 1023
        {&peaked, 1030.0, 2.0, -2},    // window beyond the spectrum
        {&peaked, -10.0, 3.0, -2},     // window below the spectrum
        {&peaked, 100.0, -3.0, -2},    // empty window
        {&peaked, std::numeric_limits<double>::quiet_NaN(), 3.0, -2},
    };
    for (const Case& c : cases) {
        const WindowPeak p = PeakInWindow(c.s->data(), kN, c.centre, c.half);
        EXPECT_EQ(p.index, c.index) << "centre " << c.centre << " half " << c.half;
        if (c.index < 0) {
            EXPECT_EQ(p.value, 0.0);
        }
    }
}

TEST(PeakStandsOut, AveragesTheClampedWindowAndRejectsOutsideCentres) {
    std::vector<double> s = Flat(1.0);
    s[1023] = 10.0;
    s[1017] = 1000.0;  // just outside 1018..1023: must not count
    EXPECT_TRUE(PeakStandsOut(s.data(), kN, 1023.0, 5.0));  // mean of 1018..1023 is 2.5

    std::vector<double> t = Flat(1.0);
    t[200] = 3.5;  // 2.5 above its neighbours, but the mean includes the peak
    EXPECT_FALSE(PeakStandsOut(t.data(), kN, 200.0, 1.0));  // mean 1.83: 1.67 above
    EXPECT_TRUE(PeakStandsOut(t.data(), kN, 200.0, 4.0));   // mean 1.28: 2.22 above

    for (double centre : {-1.5, 1024.0, 5000.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(PeakStandsOut(s.data(), kN, centre, 3.0)) << centre;
    EXPECT_FALSE(PeakStandsOut(t.data(), kN, 200.0, -2.0));  // empty window
}

TEST(RefinePeak, FindsTheVertexOfSmoothPeaks) {
    std::vector<double> sym = Flat();
    sym[299] = 5.0;
    sym[300] = 10.0;
    sym[301] = 5.0;
    EXPECT_NEAR(RefinePeak(sym.data(), 300), 300.0, 1.0 / 64);

    for (double vertex : {400.0, 400.25, 400.4, 400.5}) {
        std::vector<double> s = Flat();
        for (int i = 390; i <= 410; ++i)
            s[i] = std::max(0.0, 20.0 - 0.8 * (i - vertex) * (i - vertex));
        EXPECT_NEAR(RefinePeak(s.data(), static_cast<int>(std::lround(vertex - 0.01))), vertex,
                    2.0 / 64)
            << vertex;
    }
}

TEST(RefinePeak, StaysInsideTheSpectrumAtItsEnds) {
    // Flat plateaus never stop the widening, so the window reaches past bin 0
    // and past 1023; it must be cut there, not read outside.
    std::vector<double> s = Flat(10.0);
    for (int k : {0, 1, 2, 1021, 1022, 1023}) {
        const double r = RefinePeak(s.data(), k);
        EXPECT_GE(r, std::max(0, k - 5)) << k;
        EXPECT_LE(r, std::min(1023, k + 5)) << k;
    }
    std::vector<double> edge = Flat();
    edge[0] = 9.0;
    edge[1] = 10.0;
    edge[2] = 4.0;
    EXPECT_NEAR(RefinePeak(edge.data(), 1), 0.8, 0.4);
    EXPECT_EQ(RefinePeak(edge.data(), -3), -3.0);  // outside: no refinement
    EXPECT_EQ(RefinePeak(edge.data(), 1024), 1024.0);
}

// A harmonic comb of a fundamental at bin f0: peaks of height h at n * f0.
std::vector<double> Comb(double f0, double h, std::initializer_list<int> harmonics) {
    std::vector<double> s = Flat();
    for (int n : harmonics) AddPeak(s, n * f0, h, 1.0);
    return s;
}

TEST(HarmonicPresent, NeedsAPeakThatStandsOutBelowBin1020) {
    std::vector<double> s = Comb(100.0, 12.0, {1, 2, 3});
    const double strongest = 12.0, mean = 0.2;
    EXPECT_TRUE(HarmonicPresent(2, 1, 100.0, strongest, mean, s.data(), kN));
    EXPECT_TRUE(HarmonicPresent(3, 2, 200.0, strongest, mean, s.data(), kN));  // 300
    EXPECT_FALSE(HarmonicPresent(5, 1, 100.0, strongest, mean, s.data(), kN));

    std::vector<double> top = Flat();
    AddPeak(top, 1021.0, 20.0, 1.0);
    EXPECT_FALSE(HarmonicPresent(1, 1, 1021.0, 20.0, 0.1, top.data(), kN));  // pos 1021
    EXPECT_FALSE(HarmonicPresent(3, 1, 400.0, 20.0, 0.1, top.data(), kN));   // pos 1200
    EXPECT_FALSE(HarmonicPresent(1, 0, 400.0, 20.0, 0.1, top.data(), kN));   // no divisor
}

TEST(HarmonicPresent, TheFlankOfALargerPeakIsNoHarmonic) {
    // A lone, broad line at bin 15 (an E2 sine): the windows of probes 2 and
    // 4 of divisor 3 end on its flanks, where the maximum sits on the widened
    // edge but the spectrum keeps rising beyond it.
    std::vector<double> s = Flat();
    AddPeak(s, 15.3, 14.0, 2.5);
    EXPECT_FALSE(HarmonicPresent(2, 3, 15.3, 14.0, 0.3, s.data(), kN));
    EXPECT_FALSE(HarmonicPresent(4, 3, 15.3, 14.0, 0.3, s.data(), kN));
    // A peak of its own on that widened edge (bin 24) still counts.
    std::vector<double> own = Flat();
    AddPeak(own, 24.0, 9.0, 1.0);
    EXPECT_TRUE(HarmonicPresent(4, 3, 15.3, 14.0, 0.3, own.data(), kN));
}

TEST(SubharmonicTest, FollowsTheRulesOfEachMode) {
    DetectorConfig general{General, 5.0, 824.0, 0.0};
    DetectorConfig guitar = general, piano = general;
    guitar.mode = Guitar;
    piano.mode = Piano;

    // Candidate p = 300 with only a peak at 1.5 p: a present probe 3 alone
    // makes p the second harmonic for the guitar, not for the general rule.
    std::vector<double> s = Flat();
    AddPeak(s, 300.0, 12.0, 1.0);
    AddPeak(s, 450.0, 12.0, 1.0);
    EXPECT_TRUE(SubharmonicTest(2, guitar, 300.0, 12.0, 0.2, s.data(), kN));
    EXPECT_FALSE(SubharmonicTest(2, general, 300.0, 12.0, 0.2, s.data(), kN));

    // A full comb under a fundamental at bin 40: every probe is present, so
    // the general rule accepts every m, while the piano never accepts 7, 8,
    // 14 or 15.
    std::vector<double> comb = Flat();
    for (int n = 1; n * 40.0 < 1010; ++n) AddPeak(comb, n * 40.0, 12.0, 1.0);
    for (int m = 2; m <= 15; ++m) {
        const double p = 40.0 * m;
        EXPECT_TRUE(SubharmonicTest(m, general, p, 12.0, 1.0, comb.data(), kN)) << m;
        const bool never = m == 7 || m == 8 || m == 14 || m == 15;
        if (never) {
            EXPECT_FALSE(SubharmonicTest(m, piano, p, 12.0, 1.0, comb.data(), kN)) << m;
        }
    }

    // p/m outside the bin bounds (both ends included), and divisors outside 2..15.
    const DetectorConfig above{General, 45.0, 60.0, 0.0}, below{General, 30.0, 39.0, 0.0},
        exact{General, 40.0, 40.0, 0.0};
    EXPECT_FALSE(SubharmonicTest(2, above, 80.0, 12.0, 1.0, comb.data(), kN));
    EXPECT_FALSE(SubharmonicTest(2, below, 80.0, 12.0, 1.0, comb.data(), kN));
    EXPECT_TRUE(SubharmonicTest(2, exact, 80.0, 12.0, 1.0, comb.data(), kN));
    for (int m : {-1, 0, 1, 16, 100})
        EXPECT_FALSE(SubharmonicTest(m, general, 40.0 * m, 12.0, 1.0, comb.data(), kN)) << m;
}

// Near the top of the spectrum an alternative is judged on the probes that
// lie inside it: partials 2, 3 and 4 of a missing fundamental at 210 (probes
// 1, 1.5 and 2 of p = 420) confirm p as the second harmonic though probe 5
// (2.5 p = 1050) cannot be seen; a plain tone at 420 is not confirmed, and an
// alternative none of whose probes can be seen never holds.
TEST(SubharmonicTest, JudgesOnlyTheProbesInsideTheSpectrum) {
    const DetectorConfig general{General, 5.0, 824.0, 0.0};
    DetectorConfig guitar = general;
    guitar.mode = Guitar;
    std::vector<double> missing = Flat();
    for (double bin : {420.0, 630.0, 840.0}) AddPeak(missing, bin, 12.0, 1.0);
    EXPECT_TRUE(SubharmonicTest(2, general, 420.0, 12.0, 0.2, missing.data(), kN));

    std::vector<double> plain = Flat();
    for (double bin : {420.0, 840.0}) AddPeak(plain, bin, 12.0, 1.0);
    EXPECT_FALSE(SubharmonicTest(2, general, 420.0, 12.0, 0.2, plain.data(), kN));

    std::vector<double> lone = Flat();
    AddPeak(lone, 700.0, 12.0, 1.0);  // guitar "3*": 1.5 p = 1050 lies beyond the top
    EXPECT_FALSE(SubharmonicTest(2, guitar, 700.0, 12.0, 0.2, lone.data(), kN));
}

TEST(SubharmonicTest, RulesNameOnlyTheProbesOfTheirRow) {
    EXPECT_TRUE(CombRulesUseOnlyTheirProbes());
}

}  // namespace
}  // namespace svt
