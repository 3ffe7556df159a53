// Keeps the recent input at two sampling rates and, for every block, the
// windowed FFT of each channel's newest frame as natural-log magnitudes (raw
// and noise-reduced) with a level, over the last 16 blocks.
#pragma once

#include <cstdint>
#include <memory>

namespace svt {

class SpectrumAnalyzer {
  public:
    // Creates the analyser, or none when its ring storage cannot be had.
    static std::unique_ptr<SpectrumAnalyzer> Create(uint32_t sourceRate, uint32_t blockSize,
                                                    uint32_t depth, uint32_t mirrorLength);
    ~SpectrumAnalyzer();

    // Owner's thread, before blocks flow. Returns the channel index or -1.
    int AddChannel(uint32_t rate, uint32_t fftSize);

    // Noise controls: called from the owner's thread while blocks flow on
    // the capture thread.
    void SetNoiseReduction(int channel, bool on, const double* print);
    // Copies the channel's print into `out` (F doubles); false while it is
    // capturing or for a channel outside the list.
    bool GetNoisePrint(int channel, double* out) const;
    void StartNoiseCapture(int channel);
    bool IsCapturingNoise(int channel) const;
    void ClearNoisePrint(int channel);
    // Capture thread: removes the channel's noise (its print, at the level
    // the noise has in `spectrum`) from the first `count` bins of `spectrum`
    // when noise reduction is on and no capture runs, as the clean spectra
    // are made; otherwise leaves the values alone.
    void SubtractNoisePrint(int channel, double* spectrum, uint32_t count) const;
    // Capture thread: writes `count` samples at the source rate less the
    // steady lines (hum) of the channel's print into `out` and returns true;
    // false, with `out` untouched, when noise reduction is off, a capture
    // runs or the print has no lines.
    bool RemoveNoiseLines(int channel, const double* samples, int count, double* out) const;

    // Capture thread.
    void PushBlock(const int16_t* samples, uint32_t count);
    const double* GetFrame(int channel, int offset) const;
    const double* GetRecentSamples(int offset) const;
    const double* GetLogSpectrum(int channel, int offset) const;
    const double* GetCleanSpectrum(int channel, int offset) const;
    double GetLevel(int channel, int offset) const;
    uint32_t GetBlockCount() const;

    // Mutable view of the newest slot, for the driver's in-place merge.
    double* MutableLogSpectrum(int channel, int offset);
    double* MutableCleanSpectrum(int channel, int offset);

  private:
    SpectrumAnalyzer(uint32_t sourceRate, uint32_t blockSize, uint32_t depth,
                     uint32_t mirrorLength);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace svt
