// The per-key corrections of the reference tone, kept in a small cache file so
// that a soundfont is measured once, not at every start.
//
// The file names the soundfont it was measured from (an identity string made
// of its path, size, time of change and the sample rate) and lists the
// measured keys with their corrections. It is read back only when that
// identity matches and every line is well formed and in range; anything else
// is ignored (and measured and written anew by the caller).
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>

namespace svt {

// The correction in cents of each MIDI key, and the keys that were measured
// (those the reference tone's instrument sounds).
struct KeyTuning {
    std::array<double, 128> cents{};
    std::bitset<128> measured;
};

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
