// The mean frequency of a steady rendered tone, measured precisely enough to
// tune a synthesizer to a small fraction of a cent.
#pragma once

#include <cstddef>

namespace svt {

// The mean fundamental frequency of a periodic tone whose nominal frequency
// is known to within half a semitone, even when its pitch wavers (a sampled
// instrument's vibrato). Each of the first three harmonics is shifted to 0 Hz,
// smoothed twice over one nominal period (which removes the other harmonics)
// and its phase followed through the samples; the phase it gains from first
// to last sample gives its mean frequency over the stretch. The strongest
// harmonic decides. 0 when the samples are fewer than eight periods or silent.
double MeasureToneFrequency(const float* samples, size_t count, double rate, double nominalHz);

}  // namespace svt
