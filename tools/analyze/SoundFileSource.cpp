/*
 * Decodes a sound file with libsndfile into 16-bit mono samples at the engine's 44100 Hz. Refill
 * reads one chunk of interleaved frames and averages it to mono. Read either converts mono_
 * directly or first runs it through libsamplerate into converted_, keeping positions in both
 * buffers. inputDone_ marks that the file is exhausted, and outputDone_ marks that the resampler
 * has nothing more to give.
 */
#include "tools/analyze/SoundFileSource.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace svt::analyze {

namespace {
constexpr int kEngineRate = 44100;
// Frames read from the file per Refill.
constexpr size_t kChunkFrames = 8192;
}  // namespace

std::unique_ptr<SoundFileSource> SoundFileSource::Open(const std::string& path,
                                                       std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<SoundFileSource> src(new SoundFileSource);
    // The file is handed to src before the checks below, so the destructor closes it on each early
    // return.
    src->file_ = file;
    if (info.frames <= 0 || info.channels <= 0) {
        *error = "'" + path + "' holds no samples";
        return nullptr;
    }
    if (info.samplerate <= 0) {
        *error = "'" + path + "' has no valid sample rate";
        return nullptr;
    }
    src->channels_ = info.channels;
    src->rate_ = info.samplerate;
    src->frames_ = info.frames;
    src->interleaved_.resize(kChunkFrames * static_cast<size_t>(info.channels));
    src->mono_.resize(kChunkFrames);
    if (info.samplerate != kEngineRate) {
        int err = 0;
        src->resampler_ = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &err);
        if (!src->resampler_) {
            *error = std::string("cannot convert the sample rate: ") + src_strerror(err);
            return nullptr;
        }
        const double ratio = static_cast<double>(kEngineRate) / info.samplerate;
        // Room for one converted chunk plus slack; a 22050 Hz file gives ratio 2 and 16384 + 64 =
        // 16448 floats.
        src->converted_.resize(static_cast<size_t>(std::ceil(kChunkFrames * ratio)) + 64);
    }
    return src;
}

SoundFileSource::~SoundFileSource() {
    if (resampler_) src_delete(resampler_);
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

int64_t SoundFileSource::ExpectedSamples() const {
    // For example, 48000 frames at 48000 Hz give 44100 samples.
    return static_cast<int64_t>(static_cast<double>(frames_) * kEngineRate / rate_);
}

// Reads the next chunk of the file into mono_, channels averaged.
bool SoundFileSource::Refill() {
    if (inputDone_) return false;
    const sf_count_t got =
        sf_readf_float(static_cast<SNDFILE*>(file_), interleaved_.data(), kChunkFrames);
    if (got <= 0) {
        inputDone_ = true;
        // Zeroing the positions lets the resampler path pass zero input frames with end_of_input
        // set, which drains its tail.
        monoLen_ = monoPos_ = 0;
        return false;
    }
    for (sf_count_t f = 0; f < got; ++f) {
        double sum = 0.0;
        for (int c = 0; c < channels_; ++c) {
            const float v = interleaved_[static_cast<size_t>(f) * channels_ + c];
            if (std::isfinite(v)) sum += v;  // a NaN or infinite sample counts as silence
        }
        // The sum is still divided by all channels, so a stereo frame with one non-finite sample
        // is halved.
        mono_[f] = static_cast<float>(sum / channels_);
    }
    monoPos_ = 0;
    monoLen_ = static_cast<size_t>(got);
    return true;
}

size_t SoundFileSource::Read(int16_t* out, size_t max) {
    size_t written = 0;
    while (written < max) {
        const float* from = nullptr;
        size_t* pos = nullptr;
        size_t len = 0;
        if (!resampler_) {
            if (monoPos_ == monoLen_ && !Refill()) break;
            from = mono_.data();
            pos = &monoPos_;
            len = monoLen_;
        } else {
            if (convPos_ == convLen_) {
                if (outputDone_) break;
                // At the end of the file Refill fails and leaves no input, which is still passed
                // on with end_of_input set.
                if (monoPos_ == monoLen_) Refill();
                SRC_DATA data{};
                data.data_in = mono_.data() + monoPos_;
                data.input_frames = static_cast<long>(monoLen_ - monoPos_);
                data.data_out = converted_.data();
                data.output_frames = static_cast<long>(converted_.size());
                data.end_of_input = inputDone_ ? 1 : 0;
                data.src_ratio = static_cast<double>(kEngineRate) / rate_;
                if (src_process(resampler_, &data) != 0) {
                    outputDone_ = true;
                    break;
                }
                // The resampler may consume only part of mono_; the rest is fed on the next pass.
                monoPos_ += static_cast<size_t>(data.input_frames_used);
                convPos_ = 0;
                convLen_ = static_cast<size_t>(data.output_frames_gen);
                // Output ends only once the input is done and the resampler yields nothing more.
                if (convLen_ == 0 && inputDone_) outputDone_ = true;
                // Loops back to copy the newly converted samples.
                continue;
            }
            from = converted_.data();
            pos = &convPos_;
            len = convLen_;
        }
        while (written < max && *pos < len) {
            // Full scale 1.0 maps to 32768 and is clamped to 32767, while -1.0 stays -32768; the
            // check below turns a NaN into 0.
            const double v = std::clamp(std::round(from[(*pos)++] * 32768.0), -32768.0, 32767.0);
            out[written++] = static_cast<int16_t>(std::isfinite(v) ? v : 0.0);
        }
    }
    return written;
}

}  // namespace svt::analyze
