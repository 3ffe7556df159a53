#include "analysis/Primitives.h"

#include <fftw3.h>

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>

namespace svt {

namespace {

constexpr int kMaxOrder = 24;

// One split-complex forward DFT plan per size and alignment class, made on
// first use and kept for the life of the process. FFTW's planner is not
// thread-safe, so plan creation is serialised; executing a finished plan on
// new arrays is thread-safe.
class FftPlans {
public:
    fftw_plan Get(int order, bool aligned) {
        std::atomic<fftw_plan>& slot = plans_[aligned ? 1 : 0][order];
        fftw_plan plan = slot.load(std::memory_order_acquire);
        if (plan) return plan;
        std::lock_guard<std::mutex> lock(mutex_);
        plan = slot.load(std::memory_order_relaxed);
        if (plan) return plan;
        const int n = 1 << order;
        double* buf[4];
        for (double*& b : buf) b = fftw_alloc_real(static_cast<size_t>(n));
        if (buf[0] && buf[1] && buf[2] && buf[3]) {
            fftw_iodim dim{n, 1, 1};
            unsigned flags = FFTW_MEASURE | FFTW_PRESERVE_INPUT | (aligned ? 0u : FFTW_UNALIGNED);
            plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, buf[0], buf[1], buf[2], buf[3],
                                            flags);
        }
        for (double* b : buf) fftw_free(b);
        slot.store(plan, std::memory_order_release);
        return plan;
    }

private:
    std::mutex mutex_;
    std::array<std::array<std::atomic<fftw_plan>, kMaxOrder + 1>, 2> plans_{};
};

FftPlans& Plans() {
    static FftPlans plans;
    return plans;
}

}  // namespace

void nspdWinHamming(double* x, int length) {
    if (!x || length < 1) return;
    if (length == 1) {  // cos(2*pi*0/0) is undefined; a one-point window is the point itself
        x[0] *= 0.54 - 0.46;
        return;
    }
    const double step = 2.0 * std::numbers::pi / (length - 1);
    for (int n = 0; n < length; ++n) x[n] *= 0.54 - 0.46 * std::cos(step * n);
}

void nspzrFftNip(const double* inRe, const double* inIm, double* outRe, double* outIm, int order,
                 int flags) {
    if (!inRe || !inIm || !outRe || !outIm || order < 0 || order > kMaxOrder) return;
    if (order == 0) {  // a one-point DFT is the identity
        outRe[0] = inRe[0];
        outIm[0] = inIm[0];
        return;
    }
    const bool aligned = fftw_alignment_of(const_cast<double*>(inRe)) == 0 &&
                         fftw_alignment_of(const_cast<double*>(inIm)) == 0 &&
                         fftw_alignment_of(outRe) == 0 && fftw_alignment_of(outIm) == 0;
    fftw_plan plan = Plans().Get(order, aligned);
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

void nspdCrossCorr(const double* a, int lengthA, const double* b, int lengthB, double* dst,
                   int lowLag, int highLag) {
    if (!dst || highLag < lowLag) return;
    for (int n = 0; n <= highLag - lowLag; ++n) {
        const int lag = lowLag + n;
        // Only the products whose b index lies inside 0..lengthB-1 count.
        int first = lag < 0 ? -lag : 0;
        int last = lengthB - lag;  // exclusive bound for i
        if (last > lengthA) last = lengthA;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        if (a && b) {
            int i = first;
            for (; i + 4 <= last; i += 4) {
                s0 += a[i] * b[i + lag];
                s1 += a[i + 1] * b[i + 1 + lag];
                s2 += a[i + 2] * b[i + 2 + lag];
                s3 += a[i + 3] * b[i + 3 + lag];
            }
            for (; i < last; ++i) s0 += a[i] * b[i + lag];
        }
        dst[n] = (s0 + s1) + (s2 + s3);
    }
}

}  // namespace svt
