// Reads a sound file in any format libsndfile knows, block by block, as the
// engine's input: signed 16-bit mono samples at 44100 Hz (channels averaged,
// other rates converted with libsamplerate, non-finite samples as silence).
// Memory stays bounded whatever the file claims about its length.
//
// A file that cannot be decoded to its end is an error, never a short file:
// a decoder error, or fewer frames than the header promised, ends the stream
// with Failed() set and a message naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SRC_STATE_tag;

namespace svt {

class SoundFileStream {
  public:
    // The sample rates the converter can take to 44100 Hz (a ratio of at
    // most 256 either way).
    static constexpr int kLowestRate = 173;
    static constexpr int kHighestRate = 11289600;

    // Opens `path`; on failure returns none and sets `error` to one line
    // naming the file.
    static std::unique_ptr<SoundFileStream> Open(const std::string& path, std::string* error);
    ~SoundFileStream();
    SoundFileStream(const SoundFileStream&) = delete;
    SoundFileStream& operator=(const SoundFileStream&) = delete;

    // Fills up to `max` samples and returns how many; 0 at the end of the
    // file or after a failure (see Failed).
    size_t Read(int16_t* out, size_t max);

    // True once the file turned out damaged or cut short; Error() says how.
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

    // Starts again from the first sample (for looping). False with Error()
    // set when the file can no longer be opened.
    bool Rewind();

    // Length at 44100 Hz as the header tells, or -1 when the header does not
    // know it (a file written through a pipe).
    int64_t ExpectedSamples() const;
    // Samples at 44100 Hz handed out since the start (or the last Rewind).
    int64_t SamplesRead() const { return samplesRead_; }
    int SourceRate() const { return rate_; }
    const std::string& Path() const { return path_; }

  private:
    SoundFileStream() = default;
    bool OpenFile(std::string* error);
    void Close();
    bool Refill();
    void Fail(const std::string& why);

    std::string path_;
    void* file_ = nullptr;  // SNDFILE*
    SRC_STATE_tag* resampler_ = nullptr;
    int channels_ = 1;
    int rate_ = 44100;
    int64_t frames_ = -1;  // from the header; -1 when unknown
    int64_t framesRead_ = 0;
    int64_t samplesRead_ = 0;
    bool inputDone_ = false;
    bool outputDone_ = false;
    bool failed_ = false;
    std::string error_;
    size_t chunkFrames_ = 0;
    std::vector<float> interleaved_;
    std::vector<float> mono_;  // read from the file, at the file's rate
    size_t monoPos_ = 0, monoLen_ = 0;
    std::vector<float> converted_;  // at 44100 Hz
    size_t convPos_ = 0, convLen_ = 0;
};

}  // namespace svt
