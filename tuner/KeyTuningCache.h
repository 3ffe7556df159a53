// The per-key corrections of the reference tone, kept in a small cache file so
// that a soundfont is measured once, not at every start.
//
// The file names the soundfont it was measured from (an identity string made
// of its path, size, time of change and the sample rate) and lists the
// measured keys with the octave each is played from and its correction. It is read back only when
// that identity matches and every line is well formed and in range; anything else is ignored (and
// measured and written anew by the caller).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

namespace svt {

// How each MIDI key of the reference tone's instrument is played: a key the
// instrument has no sample for is played `octaves` octaves higher (or lower,
// when negative) and transposed back; `cents` corrects the sample's own
// tuning. `measured` marks the keys that sound (with their octave).
struct KeyTuning {
    std::array<double, 128> cents{};
    std::array<int8_t, 128> octaves{};
    std::bitset<128> measured;
};

// The largest octave shift a key is played with.
inline constexpr int kMaxKeyOctaves = 3;

// The cache file in the user's cache folder ($XDG_CACHE_HOME/Sonvale/).
std::string DefaultKeyTuningCachePath();

// The tuning stored in `path` for the soundfont `id`; nothing when the file
// is missing, damaged, foreign or for another soundfont. Any thread.
std::optional<KeyTuning> ReadKeyTuning(const std::string& path, const std::string& id);

// Writes the tuning for `id`, creating the folder; replaces the file whole
// (written beside it, then renamed), so a reader never sees half a file.
// False when it could not be written. Any thread.
bool WriteKeyTuning(const std::string& path, const std::string& id, const KeyTuning& tuning);

}  // namespace svt
