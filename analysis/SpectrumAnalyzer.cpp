/*
 * Keeps a rolling history of audio blocks and their spectra for one or more channels. PushBlock
 * scales each 16-bit block to about ±1, keeps every factor-th sample in one ring per distinct rate
 * (ring 0 is the source rate), then for each channel Hamming-windows the frame ending at the
 * newest block, transforms it and stores its log magnitude and a noise-cleaned copy in the slot at
 * head. Readers name slots by offset, 0 for the newest back to -(depth-1). The noise flag, print
 * and capture progress are shared with the owner's thread under noiseMutex; samples and spectra
 * are read without it.
 */
#include "analysis/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "analysis/NoiseLines.h"
#include "analysis/NoiseRemoval.h"
#include "analysis/Primitives.h"

namespace svt {

namespace {

// Recent input at one sampling rate. The first `mirror` samples are stored a
// second time past the end, so a run of up to `mirror` samples starting
// anywhere in the ring reads contiguously.
struct RateRing {
    uint32_t rate = 0;
    // Ring 0 keeps 1; other rings take every factor-th source sample, with no filtering.
    uint32_t factor = 1;  // source rate / rate
    uint32_t length = 0;  // N
    uint32_t mirror = 0;  // M
    // Next index to fill; wraps modulo length.
    uint32_t write = 0;
    std::vector<double> samples;  // N + M

    // Example with N = 8, M = 3: writing at index 1 also stores at 9, so a 3-sample read starting
    // at 7 sees indices 7, 0, 1 as 7, 8, 9.
    void Put(double x) {
        samples[write] = x;
        if (write < mirror) samples[length + write] = x;
        write = (write + 1) % length;
    }
};

// One analysed stream: a ring to read frames from, and per slot a log spectrum, a cleaned copy, a
// frame start and a level.
struct SpectrumChannel {
    uint32_t rate = 0;
    uint32_t fftSize = 0;  // F
    int order = 0;         // log2 of the FFT size
    // Index into Impl::rings; channels of the same rate share one ring.
    uint32_t ring = 0;
    std::vector<double> log;      // depth x F
    std::vector<double> clean;    // depth x F
    // Fixed at AddChannel: ring index where each slot's frame begins.
    std::vector<int32_t> starts;  // frame start per slot
    // 20 * ln(half the peak-to-peak range) of each slot's frame.
    std::vector<double> levels;   // per slot

    // Noise state, shared with the owner's thread under the analyser's noise mutex.
    bool noiseReduction = false;
    std::vector<double> print;
    NoiseShape shape;  // the print, prepared for removal
    NoiseLines lines;  // its steady lines (hum)
    bool capturing = false;
    uint32_t captureCount = 0;

    // FFT work arrays, capture thread only.
    std::vector<double> workRe, workIm, outRe, outIm;
};

}  // namespace

// head is the slot of the newest block; slots are reused round-robin, so each spectrum array holds
// depth frames.
struct SpectrumAnalyzer::Impl {
    uint32_t sourceRate = 0;
    uint32_t blockSize = 0;
    uint32_t depth = 0;
    uint32_t mirrorLength = 0;
    uint32_t head = 0;
    uint32_t blockCount = 0;
    std::vector<RateRing> rings;
    std::vector<SpectrumChannel> channels;
    // Guards every channel's noise state (flag, print, capture progress):
    // the owner's thread changes it while blocks are computed.
    mutable std::mutex noiseMutex;

    bool ValidOffset(int offset) const { return offset <= 0 && offset > -static_cast<int>(depth); }
    // Example: depth 4, head 1, offset -2 gives (1 + 4 - 2) % 4 = 3.
    uint32_t SlotOf(int offset) const { return (head + depth + offset) % depth; }
    const SpectrumChannel* Channel(int channel) const {
        if (channel < 0 || channel >= static_cast<int>(channels.size())) return nullptr;
        return &channels[channel];
    }
    SpectrumChannel* Channel(int channel) {
        return const_cast<SpectrumChannel*>(std::as_const(*this).Channel(channel));
    }
    void ComputeSlot(SpectrumChannel& ch, uint32_t slot, const double* frame);
    void FinishNoisePrint(SpectrumChannel& ch);
};

// Returns null for a zero rate, block size or depth, or when memory runs out.
std::unique_ptr<SpectrumAnalyzer> SpectrumAnalyzer::Create(uint32_t sourceRate, uint32_t blockSize,
                                                           uint32_t depth, uint32_t mirrorLength) {
    if (sourceRate == 0 || blockSize == 0 || depth == 0) return nullptr;
    std::unique_ptr<SpectrumAnalyzer> analyzer;
    try {
        analyzer.reset(new SpectrumAnalyzer(sourceRate, blockSize, depth, mirrorLength));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Rejects an analyzer whose source-rate ring ended up with no storage.
    if (!analyzer->GetRecentSamples(0)) return nullptr;
    return analyzer;
}

SpectrumAnalyzer::SpectrumAnalyzer(uint32_t sourceRate, uint32_t blockSize, uint32_t depth,
                                   uint32_t mirrorLength)
    : impl_(std::make_unique<Impl>()) {
    impl_->sourceRate = sourceRate;
    impl_->blockSize = blockSize;
    impl_->depth = depth;
    impl_->mirrorLength = mirrorLength;
    // Starting at depth-1 makes the first PushBlock land in slot 0.
    impl_->head = depth - 1;
    RateRing ring;
    ring.rate = sourceRate;
    ring.length = depth * blockSize;
    ring.mirror = mirrorLength;
    ring.samples.assign(static_cast<size_t>(ring.length) + ring.mirror, 0.0);
    impl_->rings.push_back(std::move(ring));
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

int SpectrumAnalyzer::AddChannel(uint32_t rate, uint32_t fftSize) {
    Impl& d = *impl_;
    // The rate must divide the source rate, e.g. 44100 / 11025 gives factor 4; with a 1024-sample
    // block that is 256 samples per block at this rate.
    if (rate == 0 || rate > d.sourceRate || d.sourceRate % rate != 0) return -1;
    const uint32_t factor = d.sourceRate / rate;
    const uint32_t b = d.blockSize / factor;
    const uint32_t mirror = d.mirrorLength / factor;
    const int64_t ringLength = static_cast<int64_t>(d.depth) * b;
    if (b == 0 || d.blockSize % factor != 0 || fftSize == 0 || (fftSize & (fftSize - 1)) != 0)
        return -1;
    // Every slot's frame must be readable contiguously from the ring and its
    // mirror; a frame reaching further back than the mirror allows would
    // read past the ring's end.
    std::vector<int32_t> starts(d.depth);
    for (uint32_t k = 0; k < d.depth; ++k) {
        // The frame is the fftSize samples ending with slot k's block. Example: depth 8, b 256,
        // fftSize 2048, ring 2048: slot 0 starts at -1792 + 2048 = 256 and needs a mirror of at
        // least 256.
        int64_t start = static_cast<int64_t>(k) * b - (static_cast<int64_t>(fftSize) - b);
        if (start < 0) start += ringLength;
        if (start < 0 || start + fftSize > ringLength + mirror) return -1;
        starts[k] = static_cast<int32_t>(start);
    }
    try {
        uint32_t ringIndex = 0;
        while (ringIndex < d.rings.size() && d.rings[ringIndex].rate != rate) ++ringIndex;
        if (ringIndex == d.rings.size()) {
            RateRing ring;
            ring.rate = rate;
            ring.factor = factor;
            ring.length = d.depth * b;
            ring.mirror = mirror;
            ring.samples.assign(static_cast<size_t>(ring.length) + ring.mirror, 0.0);
            d.rings.push_back(std::move(ring));
        }
        SpectrumChannel ch;
        ch.rate = rate;
        ch.fftSize = fftSize;
        while ((1u << ch.order) < fftSize) ++ch.order;
        ch.ring = ringIndex;
        const size_t history = static_cast<size_t>(d.depth) * fftSize;
        ch.log.assign(history, 0.0);
        ch.clean.assign(history, 0.0);
        ch.levels.assign(d.depth, 0.0);
        ch.starts = std::move(starts);
        ch.print.assign(fftSize, 0.0);
        ch.workRe.assign(fftSize, 0.0);
        ch.workIm.assign(fftSize, 0.0);
        ch.outRe.assign(fftSize, 0.0);
        ch.outIm.assign(fftSize, 0.0);
        // One transform now makes the FFT plan on the owner's thread, so the
        // first block on the capture thread does not pay for planning.
        nspzrFftNip(ch.workRe.data(), ch.workIm.data(), ch.outRe.data(), ch.outIm.data(), ch.order,
                    1);
        // The noise methods walk channels under this mutex, so the vector only grows while holding
        // it.
        std::lock_guard<std::mutex> lock(d.noiseMutex);
        d.channels.push_back(std::move(ch));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The new channel's index, used by every per-channel call.
    return static_cast<int>(d.channels.size()) - 1;
}

// print must hold fftSize values; a null print changes only the flag and keeps the existing print.
void SpectrumAnalyzer::SetNoiseReduction(int channel, bool on, const double* print) {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch) return;
    ch->noiseReduction = on;
    if (!print) return;
    std::copy(print, print + ch->fftSize, ch->print.begin());
    ch->shape.Set(ch->print.data(), ch->fftSize);
    ch->lines.Set(ch->print.data(), ch->fftSize, ch->rate);
}

bool SpectrumAnalyzer::GetNoisePrint(int channel, double* out) const {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    const SpectrumChannel* ch = impl_->Channel(channel);
    // While capturing, print holds a partial sum, so it is not handed out; a null out only reports
    // whether it is ready.
    if (!ch || ch->capturing) return false;
    if (out) std::copy(ch->print.begin(), ch->print.end(), out);
    return true;
}

void SpectrumAnalyzer::StartNoiseCapture(int channel) {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch) return;
    ch->capturing = true;
    // A zero count makes the next computed block clear the print before adding to it.
    ch->captureCount = 0;
}

bool SpectrumAnalyzer::IsCapturingNoise(int channel) const {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    const SpectrumChannel* ch = impl_->Channel(channel);
    return ch && ch->capturing;
}

void SpectrumAnalyzer::ClearNoisePrint(int channel) {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch) return;
    std::fill(ch->print.begin(), ch->print.end(), 0.0);
    ch->shape.Clear();
    ch->lines.Clear();
    // Also cancels a capture in progress.
    ch->capturing = false;
    ch->captureCount = 0;
}

void SpectrumAnalyzer::SubtractNoisePrint(int channel, double* spectrum, uint32_t count) const {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    const SpectrumChannel* ch = impl_->Channel(channel);
    // A no-op while capturing or with reduction off, so callers need not check.
    if (!ch || !spectrum || ch->capturing || !ch->noiseReduction) return;
    ch->shape.Remove(spectrum, count);
}

bool SpectrumAnalyzer::RemoveNoiseLines(int channel, const double* samples, int count,
                                        double* out) const {
    std::lock_guard<std::mutex> lock(impl_->noiseMutex);
    const SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch || !samples || !out || ch->capturing || !ch->noiseReduction || ch->lines.Empty())
        return false;
    // GetLogSpectrum takes no lock, so calling it with noiseMutex held cannot deadlock; the newest
    // slot's spectrum is passed.
    ch->lines.Remove(samples, count, impl_->sourceRate, GetLogSpectrum(channel, 0), out);
    return true;
}

void SpectrumAnalyzer::PushBlock(const int16_t* samples, uint32_t count) {
    Impl& d = *impl_;
    // Only a block of exactly blockSize samples is taken; anything else is dropped without
    // advancing.
    if (!samples || count != d.blockSize) return;
    // The head moves first, so the new block and spectra go into the oldest slot.
    d.head = (d.head + 1) % d.depth;
    ++d.blockCount;
    // -32768 maps to -1.0 and 32767 to just under 1.0.
    constexpr double kScale = 1.0 / 32768.0;
    for (RateRing& ring : d.rings) {
        for (uint32_t n = 0; n < count; n += ring.factor) ring.Put(samples[n] * kScale);
    }
    for (SpectrumChannel& ch : d.channels) {
        const RateRing& ring = d.rings[ch.ring];
        // Reads fftSize contiguous values; the ring's mirror covers frames that wrap past its end.
        d.ComputeSlot(ch, d.head, ring.samples.data() + ch.starts[d.head]);
    }
}

void SpectrumAnalyzer::Impl::ComputeSlot(SpectrumChannel& ch, uint32_t slot, const double* frame) {
    if (slot >= depth || !frame) return;
    const uint32_t F = ch.fftSize;

    // With the frame inside [-1, 1) the level stays below 0, e.g. a ±0.5 swing gives 20 * ln 0.5 ≈
    // -13.9; a constant frame gives ln 0 = -infinity.
    double mx = -1.0, mn = 1.0;
    for (uint32_t i = 0; i < F; ++i) {
        mx = std::max(mx, frame[i]);
        mn = std::min(mn, frame[i]);
    }
    ch.levels[slot] = 20.0 * std::log((mx - mn) * 0.5);

    std::copy(frame, frame + F, ch.workRe.begin());
    nspdWinHamming(ch.workRe.data(), static_cast<int>(F));
    std::fill(ch.workIm.begin(), ch.workIm.end(), 0.0);
    // The zero imaginary part sends this through the real-input transform.
    nspzrFftNip(ch.workRe.data(), ch.workIm.data(), ch.outRe.data(), ch.outIm.data(), ch.order, 1);

    double* log = ch.log.data() + static_cast<size_t>(slot) * F;
    double* clean = ch.clean.data() + static_cast<size_t>(slot) * F;
    // The frame is real, so the upper half of the spectrum mirrors the lower.
    for (uint32_t k = 0; k <= F / 2; ++k)
        log[k] = std::log(std::sqrt(ch.outRe[k] * ch.outRe[k] + ch.outIm[k] * ch.outIm[k]));
    for (uint32_t k = F / 2 + 1; k < F; ++k) log[k] = log[F - k];

    // Only the noise step is locked; the raw spectrum above needs no shared state.
    std::lock_guard<std::mutex> lock(noiseMutex);
    if (ch.capturing) {
        if (ch.captureCount == 0) std::fill(ch.print.begin(), ch.print.end(), 0.0);
        // Ten blocks at weight 0.1 make the print the mean log spectrum.
        for (uint32_t k = 0; k < F; ++k) ch.print[k] += 0.1 * log[k];
        if (++ch.captureCount == 10) FinishNoisePrint(ch);
        // During capture the clean spectrum is the raw one.
        std::copy(log, log + F, clean);
    } else if (ch.noiseReduction) {
        std::copy(log, log + F / 2 + 1, clean);
        // Only the lower half plus Nyquist is cleaned, then mirrored, so both halves stay equal.
        ch.shape.Remove(clean, F / 2 + 1);
        for (uint32_t k = F / 2 + 1; k < F; ++k) clean[k] = clean[F - k];
    } else {
        std::copy(log, log + F, clean);
    }
}

// Ends a capture: the print becomes the averaged log spectrum minus its own
// mean, floored at 0. Bins that were silent in a captured block hold minus
// infinity; they are left out of the mean and their print is 0 (nothing to
// subtract), so one silent bin cannot turn the whole print into NaN or
// infinity and silence every later spectrum.
void SpectrumAnalyzer::Impl::FinishNoisePrint(SpectrumChannel& ch) {
    // Called from ComputeSlot with noiseMutex held.
    ch.capturing = false;
    const int F = static_cast<int>(ch.fftSize);
    double m = nspdMean(ch.print.data(), F);
    if (!std::isfinite(m)) {
        double sum = 0.0;
        int n = 0;
        for (double v : ch.print)
            if (std::isfinite(v)) sum += v, ++n;
        m = n ? sum / n : 0.0;
    }
    for (double& v : ch.print) {
        v -= m;
        if (!(v >= 0.0) || !std::isfinite(v)) v = 0.0;
    }
    ch.shape.Set(ch.print.data(), ch.fftSize);
    ch.lines.Set(ch.print.data(), ch.fftSize, ch.rate);
}

const double* SpectrumAnalyzer::GetFrame(int channel, int offset) const {
    const SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch || !impl_->ValidOffset(offset)) return nullptr;
    // Points into the ring; the values change as later blocks overwrite it.
    return impl_->rings[ch->ring].samples.data() + ch->starts[impl_->SlotOf(offset)];
}

const double* SpectrumAnalyzer::GetRecentSamples(int offset) const {
    if (impl_->rings.empty() || impl_->rings[0].samples.empty() || !impl_->ValidOffset(offset))
        return nullptr;
    // blockSize samples at the source rate, the block that slot received.
    return impl_->rings[0].samples.data() +
           static_cast<size_t>(impl_->SlotOf(offset)) * impl_->blockSize;
}

const double* SpectrumAnalyzer::GetLogSpectrum(int channel, int offset) const {
    const SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch || !impl_->ValidOffset(offset)) return nullptr;
    return ch->log.data() + static_cast<size_t>(impl_->SlotOf(offset)) * ch->fftSize;
}

const double* SpectrumAnalyzer::GetCleanSpectrum(int channel, int offset) const {
    const SpectrumChannel* ch = impl_->Channel(channel);
    if (!ch || !impl_->ValidOffset(offset)) return nullptr;
    return ch->clean.data() + static_cast<size_t>(impl_->SlotOf(offset)) * ch->fftSize;
}

double SpectrumAnalyzer::GetLevel(int channel, int offset) const {
    const SpectrumChannel* ch = impl_->Channel(channel);
    // 1.0 cannot come from a real frame, whose level is always below 0.
    if (!ch || !impl_->ValidOffset(offset)) return 1.0;
    return ch->levels[impl_->SlotOf(offset)];
}

uint32_t SpectrumAnalyzer::GetBlockCount() const {
    return impl_->blockCount;
}

double* SpectrumAnalyzer::MutableLogSpectrum(int channel, int offset) {
    // Writes go straight into the stored history and last until PushBlock reuses that slot.
    return const_cast<double*>(GetLogSpectrum(channel, offset));
}

double* SpectrumAnalyzer::MutableCleanSpectrum(int channel, int offset) {
    return const_cast<double*>(GetCleanSpectrum(channel, offset));
}

}  // namespace svt
