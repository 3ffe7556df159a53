/*
 * Decodes a sound file through libsndfile into 16-bit mono samples at 44100 Hz, one bounded chunk
 * at a time. OpenFile checks the header and sizes the buffers. Refill reads a chunk of interleaved
 * floats and averages it into mono_. Read either copies mono_ straight out or passes it through
 * the libsamplerate converter into converted_, turning floats into clamped 16-bit samples. The
 * position/length pairs for mono_ and converted_ are the state Refill and Read share. Fail ends
 * the stream for good, and Rewind closes and reopens the file to start over.
 */
#include "audio/SoundFileStream.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace svt {

namespace {

constexpr int kEngineRate = 44100;
// Floats read from the file at a time, whatever the channel count.
constexpr size_t kChunkSamples = 1 << 16;
// Converted samples held at a time; the converter takes as much input as fits.
constexpr size_t kConvertedSamples = 8192;

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

}  // namespace

std::unique_ptr<SoundFileStream> SoundFileStream::Open(const std::string& path,
                                                       std::string* error) {
    // The default constructor is private, so the stream is built with new rather than make_unique.
    std::unique_ptr<SoundFileStream> stream(new SoundFileStream);
    stream->path_ = path;
    // When OpenFile fails, the stream is dropped here, and its destructor's Close releases
    // whatever file or converter OpenFile had already opened.
    if (!stream->OpenFile(error)) return nullptr;
    return stream;
}

SoundFileStream::~SoundFileStream() {
    Close();
}

void SoundFileStream::Close() {
    if (resampler_) src_delete(resampler_);
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    // Both handles are nulled so Close can run again, once from Rewind and later from the
    // destructor, without freeing anything twice.
    resampler_ = nullptr;
    file_ = nullptr;
}

bool SoundFileStream::OpenFile(std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path_.c_str(), SFM_READ, &info);
    if (!file) {
        *error = "cannot read " + Quoted(path_) + ": " + sf_strerror(nullptr);
        return false;
    }
    // Stored before the checks below, so a file that opens but is rejected is still closed through
    // Close.
    file_ = file;
    if (info.channels <= 0 || info.frames <= 0) {
        *error = Quoted(path_) + " holds no samples";
        return false;
    }
    if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) {
        *error = Quoted(path_) + " has a sample rate of " + std::to_string(info.samplerate) +
                 " Hz, which cannot be converted to 44100 Hz (" + std::to_string(kLowestRate) +
                 " to " + std::to_string(kHighestRate) + " Hz can)";
        return false;
    }
    channels_ = info.channels;
    rate_ = info.samplerate;
    // libsndfile gives the largest count when the header does not know the
    // length; an MPEG stream's count may be an estimate.
    const bool exact =
        info.frames != SF_COUNT_MAX && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    frames_ = exact ? info.frames : -1;
    // Two channels give 32768 frames per chunk. A channel count above 65536 would give zero
    // frames, so the max keeps at least one.
    chunkFrames_ = std::max<size_t>(1, kChunkSamples / static_cast<size_t>(channels_));
    interleaved_.resize(chunkFrames_ * static_cast<size_t>(channels_));
    mono_.resize(chunkFrames_);
    // At 44100 Hz no converter exists, and Read copies mono_ out directly.
    if (rate_ != kEngineRate) {
        int err = 0;
        resampler_ = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &err);
        if (!resampler_) {
            *error = "cannot convert " + Quoted(path_) + " to 44100 Hz: " + src_strerror(err);
            return false;
        }
        converted_.resize(kConvertedSamples);
    }
    return true;
}

bool SoundFileStream::Rewind() {
    // Reopening gives a fresh decoder and a fresh converter, so no converter state carries over
    // from one pass of a loop to the next.
    Close();
    framesRead_ = samplesRead_ = 0;
    inputDone_ = outputDone_ = failed_ = false;
    error_.clear();
    monoPos_ = monoLen_ = convPos_ = convLen_ = 0;
    std::string error;
    if (!OpenFile(&error)) {
        Fail(error);
        return false;
    }
    return true;
}

int64_t SoundFileStream::ExpectedSamples() const {
    if (frames_ < 0) return -1;
    // In doubles: a header may claim any 64-bit count.
    const double samples = std::floor(static_cast<double>(frames_) * kEngineRate / rate_);
    // For example, 22050 frames at 22050 Hz give 44100 samples. The cap stays below the int64
    // maximum, so the cast cannot overflow.
    return samples >= 9.0e18 ? int64_t{9'000'000'000'000'000'000} : static_cast<int64_t>(samples);
}

void SoundFileStream::Fail(const std::string& why) {
    failed_ = true;
    inputDone_ = outputDone_ = true;
    monoPos_ = monoLen_ = convPos_ = convLen_ = 0;
    // Only the first failure's message is kept. Clearing the positions makes every later Read
    // return 0.
    if (error_.empty()) error_ = why;
}

// Reads the next chunk of the file into mono_, channels averaged. At the end
// of the input checks that the file was decoded whole.
bool SoundFileStream::Refill() {
    if (inputDone_) return false;
    auto* file = static_cast<SNDFILE*>(file_);
    const sf_count_t got =
        sf_readf_float(file, interleaved_.data(), static_cast<sf_count_t>(chunkFrames_));
    // Zero frames read marks the end of input. A decoder error, or fewer frames than an exact
    // header promised, turns that end into a failure.
    if (got <= 0) {
        inputDone_ = true;
        monoLen_ = monoPos_ = 0;
        if (sf_error(file) != SF_ERR_NO_ERROR) {
            Fail(Quoted(path_) + " is damaged: " + sf_strerror(file));
        } else if (frames_ >= 0 && framesRead_ < frames_) {
            Fail(Quoted(path_) + " is damaged or cut short: it ends after " +
                 std::to_string(framesRead_) + " of " + std::to_string(frames_) + " frames");
        }
        return false;
    }
    framesRead_ += got;
    for (sf_count_t f = 0; f < got; ++f) {
        double sum = 0.0;
        for (int c = 0; c < channels_; ++c) {
            const float v = interleaved_[static_cast<size_t>(f) * channels_ + c];
            if (std::isfinite(v)) sum += v;  // a NaN or infinite sample counts as silence
        }
        // Stereo samples of 0.5 and NaN average to 0.25.
        mono_[f] = static_cast<float>(sum / channels_);
    }
    monoPos_ = 0;
    monoLen_ = static_cast<size_t>(got);
    return true;
}

size_t SoundFileStream::Read(int16_t* out, size_t max) {
    size_t written = 0;
    while (written < max) {
        const float* from = nullptr;
        size_t* pos = nullptr;
        size_t len = 0;
        if (!resampler_) {
            // Without a converter, an empty mono_ is refilled, and a false Refill ends the read.
            if (monoPos_ == monoLen_ && !Refill()) break;
            from = mono_.data();
            pos = &monoPos_;
            len = monoLen_;
        } else {
            if (convPos_ == convLen_) {
                if (outputDone_) break;
                // A Refill that only reaches the end of input is not a failure: the converter
                // still runs below with end_of_input set, so it flushes the samples it holds.
                if (monoPos_ == monoLen_) Refill();
                if (failed_) break;
                SRC_DATA data{};
                data.data_in = mono_.data() + monoPos_;
                data.input_frames = static_cast<long>(monoLen_ - monoPos_);
                data.data_out = converted_.data();
                data.output_frames = static_cast<long>(converted_.size());
                data.end_of_input = inputDone_ ? 1 : 0;
                data.src_ratio = static_cast<double>(kEngineRate) / rate_;
                if (const int r = src_process(resampler_, &data); r != 0) {
                    Fail("cannot convert " + Quoted(path_) + " to 44100 Hz: " + src_strerror(r));
                    break;
                }
                // The converter may take only part of the chunk when converted_ fills up. The rest
                // stays in mono_ for the next pass.
                monoPos_ += static_cast<size_t>(data.input_frames_used);
                convPos_ = 0;
                convLen_ = static_cast<size_t>(data.output_frames_gen);
                // Only an empty output after the end of input ends the stream. Otherwise continue
                // goes back to copy the new block out.
                if (convLen_ == 0 && inputDone_) outputDone_ = true;
                continue;
            }
            from = converted_.data();
            pos = &convPos_;
            len = convLen_;
        }
        while (written < max && *pos < len) {
            const float v = from[(*pos)++];
            const double s =
                std::isfinite(v) ? std::clamp(std::round(v * 32768.0), -32768.0, 32767.0) : 0.0;
            out[written++] = static_cast<int16_t>(s);
        }
    }
    samplesRead_ += static_cast<int64_t>(written);
    return written;
}

}  // namespace svt
