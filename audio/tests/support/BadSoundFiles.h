// Damaged and odd sound files, made from a clean FLAC or WAV by patching the
// bytes a real fault would change: a header that does not know the length
// (as written through a pipe), a header claiming far more frames than the
// file holds, frames overwritten with noise, a file cut short, an Ogg Vorbis
// stream with mangled pages, and sample rates the converter cannot take.
#pragma once

#include <string>
#include <vector>

namespace svt::test {

struct BadSoundFile {
    std::string name;
    std::string path;
    bool readable;  // true: the whole signal is there and must be read whole
};

// Writes the cases into `dir` and returns them. The clean signal is two
// seconds of 440 Hz at 44100 Hz.
std::vector<BadSoundFile> WriteBadSoundFiles(const std::string& dir);

}  // namespace svt::test
