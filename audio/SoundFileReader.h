// Reads a sound file (anything libsndfile reads) as the engine's format:
// 44100 Hz mono signed 16-bit. Channels are averaged, other rates are
// converted with libsamplerate, NaN samples become silence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace svt {

// Returns false with a message naming the file when it cannot be read or
// holds no samples.
bool ReadSoundFile(const std::string& path, std::vector<int16_t>* samples, std::string* error);

}  // namespace svt
