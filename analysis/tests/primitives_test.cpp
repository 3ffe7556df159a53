/*
 * Tests the numeric primitives against definitions written out directly: the Hamming window, the
 * complex FFT in both directions, mean and argmax, and cross-correlation. The FFT results are
 * checked against a naive O(n²) DFT, and the long correlations against per-lag sums. The
 * autocorrelation test ties the correlation and argmax together the way a pitch search would use
 * them.
 */
#include "analysis/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace svt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A constant input of 2.0 exposes the window itself. The endpoints are 0.54 − 0.46 = 0.08, and the
// cosine divides by n − 1 = 2047, so the window is symmetric.
TEST(Primitives, HammingWindowShape) {
    std::vector<double> x(2048, 2.0);
    nspdWinHamming(x.data(), 2048);
    EXPECT_DOUBLE_EQ(x[0], 2.0 * 0.08);
    EXPECT_DOUBLE_EQ(x[2047], 2.0 * 0.08);
    for (int n : {1, 511, 1023, 1500})
        EXPECT_NEAR(x[n], 2.0 * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / 2047)), 1e-15);
}

// Reference DFT: out[k] is the sum of x[j]·e^{sign·2πi·kj/n}. Reducing k·j modulo n keeps the
// angle below 2π, which holds precision at large n.
std::vector<std::complex<double>> NaiveDft(const std::vector<double>& re,
                                           const std::vector<double>& im, int sign) {
    const size_t n = re.size();
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> s = 0;
        for (size_t j = 0; j < n; ++j)
            s += std::complex<double>(re[j], im[j]) *
                 std::polar(1.0, sign * 2 * std::numbers::pi * double(k * j % n) / double(n));
        out[k] = s;
    }
    return out;
}

// Order 0 covers the one-point transform, and order 11 uses a purely real input. Direction 1 must
// match sign −1. Direction 2 is the unscaled inverse, hence the division by n below.
TEST(Primitives, FftMatchesDefinitionAndLeavesInputs) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int order : {0, 3, 11}) {
        const int n = 1 << order;
        std::vector<double> re(n), im(n), outRe(n), outIm(n);
        for (int i = 0; i < n; ++i) re[i] = u(rng), im[i] = (order == 11) ? 0.0 : u(rng);
        const auto reCopy = re, imCopy = im;
        // The input arrays are compared with their copies afterwards, because the transform must
        // write only to the output arrays.
        nspzrFftNip(re.data(), im.data(), outRe.data(), outIm.data(), order, 1);
        EXPECT_EQ(re, reCopy);
        EXPECT_EQ(im, imCopy);
        const auto want = NaiveDft(re, im, -1);
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(outRe[k], want[k].real(), 1e-9) << "order " << order << " bin " << k;
            ASSERT_NEAR(outIm[k], want[k].imag(), 1e-9) << "order " << order << " bin " << k;
        }
        // The other direction brings the input back, scaled by n.
        std::vector<double> backRe(n), backIm(n);
        nspzrFftNip(outRe.data(), outIm.data(), backRe.data(), backIm.data(), order, 2);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(backRe[i] / n, re[i], 1e-12);
            ASSERT_NEAR(backIm[i] / n, im[i], 1e-12);
        }
    }
}

// Starting at buf.data() + 1 puts every array one double past the vector's start. Each array gets
// 65 slots for a 64-point transform.
TEST(Primitives, FftOnUnalignedArrays) {
    // Arrays offset by one double, with a real and with a complex input.
    for (double imag : {0.0, 1.0}) {
        std::vector<double> buf(4 * 65 + 4, 0.0);
        double* re = buf.data() + 1;
        double* im = re + 65;
        double* outRe = im + 65;
        double* outIm = outRe + 65;
        re[1] = 1.0;   // delta at n = 1
        im[2] = imag;  // i * delta at n = 2
        // Expected bins: a delta at n = 1 gives e^{−2πik/64} = cos − i·sin. Then i·e^{−4πik/64}
        // adds sin(2·step·k) to the real part and cos(2·step·k) to the imaginary part.
        nspzrFftNip(re, im, outRe, outIm, 6, 1);
        const double step = 2 * std::numbers::pi / 64;
        for (int k = 0; k < 64; ++k) {
            EXPECT_NEAR(outRe[k], std::cos(step * k) + imag * std::sin(2 * step * k), 1e-12);
            EXPECT_NEAR(outIm[k], -std::sin(step * k) + imag * std::cos(2 * step * k), 1e-12);
        }
    }
}

// The mean of {1, 4, 4, 2} is 11/4 = 2.75. The tied maxima at indices 1 and 2 must report the
// first one. Infinite inputs must come back exactly, which is why the checks use EXPECT_EQ.
TEST(Primitives, MeanAndMaxWithInfiniteAndSingleValues) {
    struct Case {
        std::vector<double> x;
        double mean;
        double max;
        int index;
    };
    const Case cases[] = {
        {{3.5}, 3.5, 3.5, 0},
        {{1, 4, 4, 2}, 2.75, 4, 1},
        {{-kInf, -kInf}, -kInf, -kInf, 0},
        {{-kInf, 2.0, -1.0}, -kInf, 2.0, 1},
        {{1.0, kInf, 0.0}, kInf, kInf, 1},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.x.size());
        EXPECT_EQ(nspdMean(c.x.data(), n), c.mean);
        int index = -1;
        EXPECT_EQ(nspdMaxExt(c.x.data(), n, &index), c.max);
        EXPECT_EQ(index, c.index);
    }
}

// The NaNs at indices 0, 2 and 4 are never chosen, even the leading one.
TEST(Primitives, MaxNeverPicksNaN) {
    const double x[] = {kNaN, 1.0, kNaN, 3.0, kNaN};
    int index = -1;
    EXPECT_EQ(nspdMaxExt(x, 5, &index), 3.0);
    EXPECT_EQ(index, 3);
}

TEST(Primitives, CrossCorrelationMatchesDefinition) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> a(37), b(50);
    for (double& v : a) v = u(rng);
    for (double& v : b) v = u(rng);
    // Lags reaching past b's end count the missing elements as 0.
    const int lo = 5, hi = 25;
    std::vector<double> dst(hi - lo + 1);
    // dst[n] holds the lag lo + n. For example, dst[20] is lag 25, where a[25..36] would pair with
    // b[50..61] and those terms drop out.
    nspdCrossCorr(a.data(), 37, b.data(), 50, dst.data(), lo, hi);
    for (int n = 0; n <= hi - lo; ++n) {
        double want = 0;
        for (int i = 0; i < 37; ++i)
            if (i + lo + n < 50) want += a[i] * b[i + lo + n];
        EXPECT_NEAR(dst[n], want, 1e-12) << "lag " << lo + n;
    }
}

TEST(Primitives, LongCorrelationsMatchTheDefinition) {
    // Enough lags over long inputs to take the DFT route, negative lags included.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> r(8192);
    for (double& v : r) v = u(rng);
    struct Case {
        int lengthA, lengthB, lo, hi;
    };
    // The first case spans 1037 lags. The second case's lags from −300 reach before b's start,
    // where i + lag < 0 counts as 0.
    for (const Case c : {Case{5916, 8192, 1240, 2276}, Case{4000, 6000, -300, 400}}) {
        std::vector<double> dst(c.hi - c.lo + 1);
        nspdCrossCorr(r.data(), c.lengthA, r.data(), c.lengthB, dst.data(), c.lo, c.hi);
        // Only every 37th lag is checked, which keeps the naive O(lengthA) sums per lag
        // affordable.
        for (int n = 0; n <= c.hi - c.lo; n += 37) {
            const int lag = c.lo + n;
            double want = 0;
            for (int i = 0; i < c.lengthA; ++i)
                if (i + lag >= 0 && i + lag < c.lengthB) want += r[i] * r[i + lag];
            ASSERT_NEAR(dst[n], want, 1e-9) << "lag " << lag;
        }
    }
}

TEST(Primitives, AutocorrelationPeaksAtThePeriod) {
    std::vector<double> r(8192);
    for (int i = 0; i < 8192; ++i) r[i] = std::sin(2 * std::numbers::pi * i / 100.0);
    // The sine has a period of exactly 100 samples, and the searched lags 80..120 bracket it.
    const int lo = 80, hi = 120, len = 8192 - hi;
    std::vector<double> corr(hi - lo + 1);
    nspdCrossCorr(r.data(), len, r.data(), len, corr.data(), lo, hi);
    int best = -1;
    // The index is relative to corr, so lo is added back to turn it into a lag.
    nspdMaxExt(corr.data(), hi - lo + 1, &best);
    EXPECT_EQ(lo + best, 100);
}

}  // namespace
}  // namespace svt
