// Plays a stream at a rate a fraction of a cent off its own: the synthesizer
// sets pitches in whole cents, and the rest of a key's correction is applied
// here by reading its output a little faster or slower. Band-limited
// interpolation (a windowed sinc over 16 input samples) keeps the sound clean;
// the latency is eight samples.
#pragma once

#include <array>
#include <vector>

namespace svt {

class ToneResampler {
  public:
    // Input frames each side of an output frame; also the latency.
    static constexpr int kHalfTaps = 8;

    // Fills `frames` stereo frames of input into the two buffers.
    using Source = void (*)(void* context, float* left, float* right, int frames);

    ToneResampler(Source source, void* context);

    // Forgets the input read so far: the next output starts from silence.
    // Only while no thread is producing.
    void Reset();

    // Writes `frames` stereo frames read at `ratio` input samples per output
    // sample (the output sounds `ratio` times higher); meant for ratios within
    // a few cents of 1, and one outside 0.5..2 reads as 1. Allocates nothing. Called by one thread
    // at a time: the audio thread while an audio output runs, the caller of Render otherwise.
    void Produce(float* left, float* right, int frames, double ratio);

  private:
    static constexpr int kChunk = 64;  // input frames pulled from the source at a time
    static constexpr int kCapacity = 2 * kHalfTaps + kChunk;

    void Pull();

    Source source_;
    void* context_;
    std::array<std::array<float, kCapacity>, 2> input_{};
    int filled_ = 0;       // input frames held
    double position_ = 0;  // input time of the next output frame, in frames
};

}  // namespace svt
