// Reads a sound file in any format libsndfile knows and yields it as the
// engine's input: 16-bit mono samples at 44100 Hz (channels averaged, other
// rates converted with libsamplerate, non-finite samples as silence).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SRC_STATE_tag;

namespace svt::analyze {

class SoundFileSource {
  public:
    // Opens `path`; on failure returns none and sets `error` to one line.
    static std::unique_ptr<SoundFileSource> Open(const std::string& path, std::string* error);
    ~SoundFileSource();

    // Fills up to `max` samples; returns how many, 0 at the end of the file.
    size_t Read(int16_t* out, size_t max);

    // Length at 44100 Hz, as far as the file's header tells.
    int64_t ExpectedSamples() const;
    int SourceRate() const { return rate_; }

  private:
    SoundFileSource() = default;
    bool Refill();

    void* file_ = nullptr;  // SNDFILE*
    SRC_STATE_tag* resampler_ = nullptr;
    int channels_ = 1;
    int rate_ = 44100;
    int64_t frames_ = 0;
    bool inputDone_ = false;
    bool outputDone_ = false;
    std::vector<float> interleaved_;
    std::vector<float> mono_;  // read from the file, at the file's rate
    size_t monoPos_ = 0, monoLen_ = 0;
    std::vector<float> converted_;  // at 44100 Hz
    size_t convPos_ = 0, convLen_ = 0;
};

}  // namespace svt::analyze
