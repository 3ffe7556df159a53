#include "tuner/ToneResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace svt {

namespace {

constexpr int kHalfTaps = ToneResampler::kHalfTaps;
constexpr int kTaps = 2 * kHalfTaps;
// The kernel is tabulated at this many fractional positions per input
// sample and interpolated linearly between them (error far below 16 bits).
constexpr int kPhases = 1024;
// Pass band up to 90 % of the Nyquist frequency; a Kaiser window with this
// beta keeps what lies above it some 80 dB down.
constexpr double kCutoff = 0.9;
constexpr double kKaiserBeta = 8.0;

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// weights[p][j]: the weight of input sample i - kHalfTaps + 1 + j for an
// output at i + p / kPhases. Each row sums to 1, so a constant stays
// constant.
struct Kernel {
    std::array<std::array<float, kTaps>, kPhases + 1> weights;
    Kernel() {
        for (int p = 0; p <= kPhases; ++p) {
            const double fraction = double(p) / kPhases;
            double sum = 0.0;
            std::array<double, kTaps> w{};
            for (int j = 0; j < kTaps; ++j) {
                const double t = double(j - kHalfTaps + 1) - fraction;
                const double x = std::numbers::pi * kCutoff * t;
                const double sinc = t == 0.0 ? 1.0 : std::sin(x) / x;
                const double r = t / kHalfTaps;
                const double window =
                    std::abs(r) >= 1.0
                        ? 0.0
                        : BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / BesselI0(kKaiserBeta);
                w[j] = sinc * window;
                sum += w[j];
            }
            for (int j = 0; j < kTaps; ++j) weights[p][j] = float(w[j] / sum);
        }
    }
};

const Kernel& TheKernel() {
    static const Kernel kernel;
    return kernel;
}

}  // namespace

ToneResampler::ToneResampler(Source source, void* context) : source_(source), context_(context) {
    TheKernel();  // built now, not on the audio thread
    Reset();
}

void ToneResampler::Reset() {
    // Silence before the first input, so the first output frames have
    // their full window.
    for (auto& channel : input_) channel.fill(0.0f);
    filled_ = kHalfTaps;
    position_ = kHalfTaps;
}

void ToneResampler::Pull() {
    // Keeps the window of the next output, drops what lies before it.
    const int keep = static_cast<int>(position_) - kHalfTaps + 1;
    if (keep > 0) {
        for (auto& channel : input_)
            std::copy(channel.begin() + keep, channel.begin() + filled_, channel.begin());
        filled_ -= keep;
        position_ -= keep;
    }
    const int frames = std::min(kChunk, kCapacity - filled_);
    source_(context_, input_[0].data() + filled_, input_[1].data() + filled_, frames);
    filled_ += frames;
}

void ToneResampler::Produce(float* left, float* right, int frames, double ratio) {
    const Kernel& kernel = TheKernel();
    if (!(ratio > 0.5 && ratio < 2.0)) ratio = 1.0;
    for (int n = 0; n < frames; ++n) {
        while (static_cast<int>(position_) + kHalfTaps >= filled_) Pull();
        const int i = static_cast<int>(position_);
        const double phase = (position_ - i) * kPhases;
        const int p = static_cast<int>(phase);
        const float mix = static_cast<float>(phase - p);
        const auto& a = kernel.weights[p];
        const auto& b = kernel.weights[p + 1];
        const float* l = input_[0].data() + i - kHalfTaps + 1;
        const float* r = input_[1].data() + i - kHalfTaps + 1;
        float sumL = 0.0f, sumR = 0.0f;
        for (int j = 0; j < kTaps; ++j) {
            const float w = a[j] + mix * (b[j] - a[j]);
            sumL += w * l[j];
            sumR += w * r[j];
        }
        left[n] = sumL;
        right[n] = sumR;
        position_ += ratio;
    }
}

}  // namespace svt
