#include "analysis/Primitives.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <vector>

namespace svt {

namespace {

constexpr int kMaxOrder = 24;

enum PlanKind {
    kSplitUnaligned,  // complex DFT on split arrays of any alignment
    kSplitAligned,    // the same on SIMD-aligned arrays
    kRealSpectrum,    // real input: the per-block spectra
    kRealForward,     // real input: correlations of varying size
    kRealBackward,
    kPlanKinds
};

// DFT plans per kind and size, made on first use and kept for the life of
// the process. FFTW's planner is not thread-safe, so plan creation is
// serialised; executing a finished plan on new arrays is thread-safe.
class FftPlans {
  public:
    fftw_plan Get(PlanKind kind, int order) {
        std::atomic<fftw_plan>& slot = plans_[kind][order];
        fftw_plan plan = slot.load(std::memory_order_acquire);
        if (plan) return plan;
        std::lock_guard<std::mutex> lock(mutex_);
        plan = slot.load(std::memory_order_relaxed);
        if (!plan) {
            plan = Make(kind, 1 << order);
            slot.store(plan, std::memory_order_release);
        }
        return plan;
    }

  private:
    static fftw_plan Make(PlanKind kind, int n) {
        fftw_plan plan = nullptr;
        double* buf[4];
        for (double*& b : buf) b = fftw_alloc_real(static_cast<size_t>(n) + 2);
        if (buf[0] && buf[1] && buf[2] && buf[3]) {
            // Estimated plans: measuring would stall the first use (the
            // analyzer's creation) for about 0.2 s, and on aligned arrays
            // the estimated real transform is also the faster one to run.
            if (kind == kSplitUnaligned || kind == kSplitAligned) {
                fftw_iodim dim{n, 1, 1};
                const unsigned flags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT |
                                       (kind == kSplitAligned ? 0u : FFTW_UNALIGNED);
                plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, buf[0], buf[1], buf[2], buf[3],
                                                flags);
            } else {
                // The real plans run only on SIMD-aligned arrays: the
                // spectra, correlations and band filters on their own
                // fftw_alloc buffers.
                auto* c = reinterpret_cast<fftw_complex*>(buf[1]);
                plan = kind == kRealBackward ? fftw_plan_dft_c2r_1d(n, c, buf[0], FFTW_ESTIMATE)
                                             : fftw_plan_dft_r2c_1d(n, buf[0], c, FFTW_ESTIMATE);
            }
        }
        for (double* b : buf) fftw_free(b);
        return plan;
    }

    std::mutex mutex_;
    std::array<std::array<std::atomic<fftw_plan>, kMaxOrder + 1>, kPlanKinds> plans_{};
};

FftPlans& Plans() {
    static FftPlans plans;
    return plans;
}

// Two real and two half-spectrum SIMD-aligned work arrays of the largest size
// used so far on a thread (each thread keeps its own, so the per-block path
// does not allocate).
struct Buffers {
    int size = 0;
    double* real[2] = {nullptr, nullptr};
    fftw_complex* spectrum[2] = {nullptr, nullptr};
    ~Buffers() { Release(); }
    void Release() {
        for (int i = 0; i < 2; ++i) fftw_free(real[i]), fftw_free(spectrum[i]);
        real[0] = real[1] = nullptr;
        spectrum[0] = spectrum[1] = nullptr;
        size = 0;
    }
    bool Reserve(int n) {
        if (size >= n) return true;
        Release();
        for (int i = 0; i < 2; ++i) {
            real[i] = fftw_alloc_real(static_cast<size_t>(n));
            spectrum[i] = fftw_alloc_complex(static_cast<size_t>(n) / 2 + 1);
            if (!real[i] || !spectrum[i]) return false;
        }
        size = n;
        return true;
    }
};

}  // namespace

void nspdWinHamming(double* x, int length) {
    if (!x || length < 1) return;
    if (length == 1) {  // cos(2*pi*0/0) is undefined; a one-point window is the point itself
        x[0] *= 0.54 - 0.46;
        return;
    }
    // The coefficients of the last length used on this thread are kept:
    // every block windows the same size, and the cosines dominate the cost.
    thread_local std::vector<double> window;
    if (window.size() != static_cast<size_t>(length)) {
        window.resize(length);
        const double step = 2.0 * std::numbers::pi / (length - 1);
        for (int n = 0; n < length; ++n) window[n] = 0.54 - 0.46 * std::cos(step * n);
    }
    for (int n = 0; n < length; ++n) x[n] *= window[n];
}

void nspzrFftNip(const double* inRe, const double* inIm, double* outRe, double* outIm, int order,
                 int flags) {
    if (!inRe || !inIm || !outRe || !outIm || order < 0 || order > kMaxOrder) return;
    if (order == 0) {  // a one-point DFT is the identity
        outRe[0] = inRe[0];
        outIm[0] = inIm[0];
        return;
    }
    if (flags == 1 &&
        std::all_of(inIm, inIm + (size_t{1} << order), [](double v) { return v == 0.0; })) {
        // A real input (the spectra of every block) takes the real-input
        // transform, about twice as fast; the upper half is the conjugate mirror.
        thread_local Buffers work;
        const size_t n = size_t{1} << order;
        fftw_plan plan = Plans().Get(kRealSpectrum, order);
        if (plan && work.Reserve(static_cast<int>(n))) {
            std::copy(inRe, inRe + n, work.real[0]);
            fftw_execute_dft_r2c(plan, work.real[0], work.spectrum[0]);
            const fftw_complex* c = work.spectrum[0];
            for (size_t k = 0; k <= n / 2; ++k) {
                outRe[k] = c[k][0];
                outIm[k] = c[k][1];
            }
            for (size_t k = n / 2 + 1; k < n; ++k) {
                outRe[k] = c[n - k][0];
                outIm[k] = -c[n - k][1];
            }
            return;
        }
    }
    const bool aligned = fftw_alignment_of(const_cast<double*>(inRe)) == 0 &&
                         fftw_alignment_of(const_cast<double*>(inIm)) == 0 &&
                         fftw_alignment_of(outRe) == 0 && fftw_alignment_of(outIm) == 0;
    fftw_plan plan = Plans().Get(aligned ? kSplitAligned : kSplitUnaligned, order);
    if (!plan) return;
    // The plan transforms forward; swapping real and imaginary parts of both
    // input and output gives the inverse direction.
    if (flags == 1)
        fftw_execute_split_dft(plan, const_cast<double*>(inRe), const_cast<double*>(inIm), outRe,
                               outIm);
    else
        fftw_execute_split_dft(plan, const_cast<double*>(inIm), const_cast<double*>(inRe), outIm,
                               outRe);
}

double nspdMean(const double* x, int length) {
    if (!x || length < 1) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < length; ++i) sum += x[i];
    return sum / length;
}

double nspdMaxExt(const double* x, int length, int* index) {
    if (!x || length < 1) {
        if (index) *index = 0;
        return 0.0;
    }
    int best = 0;
    double value = x[0];
    for (int i = 1; i < length; ++i) {
        // A NaN never compares greater, so it is only ever replaced, never chosen.
        if (x[i] > value || (std::isnan(value) && !std::isnan(x[i]))) {
            value = x[i];
            best = i;
        }
    }
    if (index) *index = best;
    return value;
}

namespace {

// The correlation's inner product, the engine's hottest loop: eight
// independent partial sums keep the multiply-add units busy. An AVX2 version
// is chosen at run time where the processor has it. Loads go through memcpy,
// so no alignment is assumed.
typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));

inline Vec2 Load2(const double* p) {
    Vec2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((target("avx2"))) inline Vec4 Load4(const double* p) {
    Vec4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double DotSse2(const double* a, const double* b, int n) {
    Vec2 s[8] = {};
    int i = 0;
    for (; i + 16 <= n; i += 16)
        for (int k = 0; k < 8; ++k) s[k] += Load2(a + i + 2 * k) * Load2(b + i + 2 * k);
    const Vec2 t = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
    double sum = t[0] + t[1];
    for (; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

__attribute__((target("avx2"))) double DotAvx2(const double* a, const double* b, int n) {
    Vec4 s[4] = {};
    int i = 0;
    for (; i + 16 <= n; i += 16)
        for (int k = 0; k < 4; ++k) s[k] += Load4(a + i + 4 * k) * Load4(b + i + 4 * k);
    const Vec4 t = (s[0] + s[1]) + (s[2] + s[3]);
    double sum = (t[0] + t[1]) + (t[2] + t[3]);
    for (; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

double Dot(const double* a, const double* b, int n) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? DotAvx2(a, b, n) : DotSse2(a, b, n);
}

// Correlation through the DFT: with both inputs zero-padded to a size N that
// no lag wraps around in, IDFT(conj(DFT(a)) * DFT(b))[lag] / N is the sum of
// a[i] * b[i + lag]. False when no plan of that size can be had.

bool CorrelateByDft(const double* a, int lengthA, const double* b, int lengthB, double* dst,
                    int lowLag, int highLag) {
    const int64_t need =
        std::max<int64_t>({int64_t{lengthA} + highLag, int64_t{lengthB} - lowLag, 2});
    int order = 1;
    while ((int64_t{1} << order) < need) ++order;
    if (order > kMaxOrder) return false;
    fftw_plan forward = Plans().Get(kRealForward, order);
    fftw_plan backward = Plans().Get(kRealBackward, order);
    if (!forward || !backward) return false;
    const int n = 1 << order;
    const int bins = n / 2 + 1;
    thread_local Buffers buffers;
    if (!buffers.Reserve(n)) return false;
    double* ra = buffers.real[0];
    double* rb = buffers.real[1];
    fftw_complex* ca = buffers.spectrum[0];
    fftw_complex* cb = buffers.spectrum[1];
    std::fill(std::copy(a, a + lengthA, ra), ra + n, 0.0);
    std::fill(std::copy(b, b + lengthB, rb), rb + n, 0.0);
    fftw_execute_dft_r2c(forward, ra, ca);
    fftw_execute_dft_r2c(forward, rb, cb);
    for (int k = 0; k < bins; ++k) {
        const double re = ca[k][0] * cb[k][0] + ca[k][1] * cb[k][1];
        const double im = ca[k][0] * cb[k][1] - ca[k][1] * cb[k][0];
        ca[k][0] = re;
        ca[k][1] = im;
    }
    fftw_execute_dft_c2r(backward, ca, ra);
    for (int i = 0; i <= highLag - lowLag; ++i) {
        const int lag = lowLag + i;
        dst[i] = ra[(lag % n + n) % n] / n;
    }
    return true;
}

}  // namespace

void nspdCrossCorr(const double* a, int lengthA, const double* b, int lengthB, double* dst,
                   int lowLag, int highLag) {
    if (!dst || highLag < lowLag) return;
    // Many lags over long inputs (the lowest notes) go through the DFT, whose
    // cost does not grow with the number of lags; a handful of lags is
    // cheaper summed directly.
    constexpr int64_t kDirectLimit = 400000;  // multiply-adds
    if (a && b && lengthA > 0 && lengthB > 0 &&
        int64_t{highLag - lowLag + 1} * lengthA > kDirectLimit &&
        CorrelateByDft(a, lengthA, b, lengthB, dst, lowLag, highLag))
        return;
    for (int n = 0; n <= highLag - lowLag; ++n) {
        const int lag = lowLag + n;
        // Only the products whose b index lies inside 0..lengthB-1 count.
        const int first = lag < 0 ? -lag : 0;
        const int last = std::min(lengthA, lengthB - lag);  // exclusive bound for i
        dst[n] = (a && b && last > first) ? Dot(a + first, b + first + lag, last - first) : 0.0;
    }
}

bool BandPass(const double* x, int length, double lowHz, double centreHz, double highHz,
              double rate, double* out) {
    if (!x || !out || length < 2 || !(lowHz < centreHz && centreHz < highHz) || !(rate > 0.0))
        return false;
    int order = 1;
    while ((1 << order) < 2 * length) ++order;  // room for the filter's tails: no wrap-around
    if (order > kMaxOrder) return false;
    fftw_plan forward = Plans().Get(kRealForward, order);
    fftw_plan backward = Plans().Get(kRealBackward, order);
    thread_local Buffers buffers;
    if (!forward || !backward || !buffers.Reserve(1 << order)) return false;
    const int n = 1 << order;
    double* r = buffers.real[0];
    fftw_complex* c = buffers.spectrum[0];
    std::fill(std::copy(x, x + length, r), r + n, 0.0);
    fftw_execute_dft_r2c(forward, r, c);
    for (int k = 0; k <= n / 2; ++k) {
        const double hz = k * rate / n;
        double gain = 0.0;
        if (hz > lowHz && hz < highHz) {
            const double u = hz < centreHz ? (centreHz - hz) / (centreHz - lowHz)
                                           : (hz - centreHz) / (highHz - centreHz);
            gain = 0.5 * (1.0 + std::cos(std::numbers::pi * u)) / n;
        }
        c[k][0] *= gain;
        c[k][1] *= gain;
    }
    fftw_execute_dft_c2r(backward, c, r);
    std::copy(r, r + length, out);
    return true;
}

}  // namespace svt
