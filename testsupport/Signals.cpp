/*
 * Builds test signals at 44100 Hz. HarmonicTone evaluates sines directly for each sample. The
 * partial builders return frequency, amplitude and decay triples that stop at maxCount or below 20
 * kHz. Render turns such a list into 16-bit samples by stepping one phasor per partial, with
 * phases and noise drawn from one seeded generator, so the same arguments give the same samples.
 */
#include "testsupport/Signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace svt::test {

std::vector<int16_t> HarmonicTone(double hz, double amplitude, int count, double rolloff,
                                  size_t samples) {
    std::vector<int16_t> out(samples);
    // norm is the sum of the harmonic weights, so |v| / norm never exceeds 1 and the peak stays
    // within amplitude; for count 3 and rolloff 1, norm = 1 + 0.5 + 0.333 = 1.833.
    double norm = 0.0;
    for (int n = 1; n <= count; ++n) norm += 1.0 / std::pow(n, rolloff);
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.0;
        for (int n = 1; n <= count; ++n)
            v += std::sin(2.0 * std::numbers::pi * hz * n * t) / std::pow(n, rolloff);
        out[i] = static_cast<int16_t>(std::lround(32767.0 * amplitude * v / norm));
    }
    return out;
}

std::vector<Partial> Harmonics(double f0, double amplitude, int first, int maxCount) {
    std::vector<Partial> out;
    // The loop ends at maxCount or at the first harmonic at or above 20 kHz: f0 = 1000 gives
    // harmonics 1 to 19.
    for (int n = first; n <= maxCount && n * f0 < 20000.0; ++n)
        out.push_back({n * f0, amplitude / n, 0.0});
    return out;
}

std::vector<Partial> Pluck(double f0, double amplitude, double baseDecay, int maxCount) {
    std::vector<Partial> out;
    // With the default base of 1.5 per second, harmonic 4 decays at 6 per second, falling to e^-6
    // of its start after one second.
    for (int n = 1; n <= maxCount && n * f0 < 20000.0; ++n)
        out.push_back({n * f0, amplitude / n, baseDecay * n});
    return out;
}

std::vector<Partial> StretchedString(double f0, double B, double amplitude, int maxCount) {
    std::vector<Partial> out;
    for (int n = 1; n <= maxCount; ++n) {
        // For f0 = 100, B = 0.0004 and n = 10: 1000 × (1 + 0.04) = 1040 Hz.
        const double hz = n * f0 * (1.0 + B * n * n);
        if (hz >= 20000.0) break;
        out.push_back({hz, amplitude / n, 0.0});
    }
    return out;
}

std::vector<int16_t> Render(const std::vector<Partial>& partials, size_t samples, size_t silence,
                            double noiseRms, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    // normal_distribution needs a positive deviation, so 1.0 is put in when noise is off; it is
    // then never drawn.
    std::normal_distribution<double> noise(0.0, noiseRms > 0.0 ? noiseRms : 1.0);

    // Each partial is a rotating phasor (with its decay folded into the
    // step), renormalised now and then against rounding drift.
    std::vector<std::complex<double>> state, step;
    for (const Partial& p : partials) {
        // All phases are drawn before any noise, so the noise sequence depends on how many
        // partials there are.
        state.push_back(std::polar(p.amplitude, phase(rng)));
        // The step has magnitude e^(-decay/44100) and angle 2π hz / 44100; at 441 Hz each sample
        // turns the phasor by 2π/100.
        step.push_back(
            std::polar(std::exp(-p.decay / 44100.0), 2.0 * std::numbers::pi * p.hz / 44100.0));
    }
    std::vector<int16_t> out(silence + samples);
    for (size_t i = 0; i < out.size(); ++i) {
        // Noise is drawn for every sample, the leading silence included, so that silence is pure
        // noise when noiseRms > 0.
        double x = noiseRms > 0.0 ? noise(rng) : 0.0;
        if (i >= silence) {
            const size_t t = i - silence;
            for (size_t k = 0; k < state.size(); ++k) {
                x += state[k].imag();
                state[k] *= step[k];
                // Every 4096 samples the magnitude is reset to its exact value. The state has been
                // stepped t + 1 times by then, and its phase is kept.
                if (t % 4096 == 4095) {
                    const Partial& p = partials[k];
                    const double exact = p.amplitude * std::exp(-p.decay * (t + 1) / 44100.0);
                    state[k] *= exact / std::abs(state[k]);
                }
            }
        }
        // x is in full-scale units: it is clamped to [-1, 32767/32768], then scaled so that 0.5
        // becomes 16384.
        out[i] =
            static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 32767.0 / 32768.0) * 32768.0));
    }
    return out;
}

double NoteHz(double note) {
    // Note 69 gives 440 Hz; note 60 gives 440 × 2^-0.75 = 261.63 Hz.
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

}  // namespace svt::test
