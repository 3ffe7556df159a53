// The steady lines of a noise print (mains hum and its harmonics, a whine)
// and their removal from the recent input, so that the autocorrelation that
// refines a tone's period is not pulled by them.
#pragma once

#include <cstdint>
#include <vector>

namespace svt {

class NoiseLines {
  public:
    // Finds the lines of `print` (F log values relative to their mean, at
    // `rate`): narrow peaks standing well above the print four bins to
    // either side; the strongest few are kept.
    void Set(const double* print, uint32_t fftSize, double rate);
    void Clear() { lines_.clear(), waves_.clear(), waveCount_ = 0; }
    bool Empty() const { return lines_.empty(); }

    // Writes the `count` samples (at `rate`) less every line into `out`.
    // Each line's amplitude and phase are measured in the samples
    // themselves, Hann-weighted so that a tone more than a few bins away
    // barely leaks into the measure. `spectrum` is the newest log spectrum
    // at the print's rate and size: a line whose main lobe there no longer
    // has the print's shape has a tone on it, and is left in rather than
    // taking part of the tone with it. Not safe to call concurrently with
    // itself or Set: the first call after Set builds the lines' waves.
    void Remove(const double* samples, int count, double rate, const double* spectrum,
                double* out) const;

  private:
    static constexpr int kLobe = 3;  // bins of a line's main lobe
    struct Line {
        double hz;
        double height;       // print value at the peak
        int bin;             // the peak's bin
        double lobe[kLobe];  // the print over the main lobe, centred on the bin
    };
    static bool LooksLikeThePrint(const Line& line, const double* spectrum);
    // Makes the Hann weights and each line's waves for `count` samples at
    // `rate`, once per print (on the first Remove after Set).
    void Prepare(int count, double rate) const;

    struct Wave {
        std::vector<double> cosine, sine;
    };
    mutable std::vector<double> hann_;
    mutable std::vector<Wave> waves_;
    mutable int waveCount_ = 0;
    mutable double waveRate_ = 0.0;
    std::vector<Line> lines_;
};

}  // namespace svt
