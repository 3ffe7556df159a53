/*
 * Builds damaged sound files for tests by encoding two seconds of a 440 Hz sine with libsndfile,
 * reading the encoded bytes back, and patching or cutting copies of them. Encode goes through a
 * temporary file in the caller's folder, and the With helpers rewrite one header field in a copy.
 * WriteBadSoundFiles pairs each case's bytes with its description, saves it under a numbered name
 * whose extension follows the case name, and returns the descriptions. Only the unknown-length
 * case is marked readable.
 */
#include "audio/tests/support/BadSoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace svt::test {

namespace {

using Bytes = std::vector<char>;

constexpr int kFrames = 2 * 44100;

// Encodes the clean signal through a file in `dir` (tests run in parallel:
// each has a folder of its own).
Bytes Encode(const std::string& dir, int format, int rate) {
    // The format number goes into the name so the encodings made in one call do not share a
    // temporary file.
    const std::string tmp = dir + "/clean-" + std::to_string(format) + ".tmp";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error(sf_strerror(nullptr));
    std::vector<float> data(kFrames);
    for (int i = 0; i < kFrames; ++i)
        data[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / rate));
    sf_writef_float(f, data.data(), kFrames);
    sf_close(f);
    std::ifstream in(tmp, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(tmp.c_str());
    return bytes;
}

// The 36-bit total-samples field of a FLAC stream-info block (0: unknown).
Bytes WithFlacTotal(Bytes flac, uint64_t total) {
    // "fLaC", a 4-byte block header, then 10 bytes before the packed
    // rate (20 bits), channels (3), bits (5) and total (36).
    auto* p = reinterpret_cast<unsigned char*>(flac.data()) + 18;
    // Offset 18 is the first byte of the packed fields. The 28 bits of rate, channels and bits end
    // halfway through p[3], so its low nibble takes bits 32 to 35 of total and p[4] to p[7] take
    // the rest, big-endian. For 2,000,000,000 that is nibble 0 and bytes 77 35 94 00 in hex.
    p[3] = static_cast<unsigned char>((p[3] & 0xF0) | ((total >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<unsigned char>(total >> (24 - 8 * i));
    return flac;
}

Bytes WithWavRate(Bytes wav, uint32_t rate) {
    // Bytes 24 to 27 of a canonical WAV header hold the sample rate, little-endian.
    for (int i = 0; i < 4; ++i) wav[24 + i] = static_cast<char>(rate >> (8 * i));
    return wav;
}

void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::vector<BadSoundFile> WriteBadSoundFiles(const std::string& dir) {
    const Bytes flac = Encode(dir, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100);
    const Bytes wav = Encode(dir, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100);
    Bytes ogg = Encode(dir, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100);
    // The Ogg bytes from the middle and the FLAC bytes from one third on are overwritten in place,
    // so the file headers stay intact.
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 300; ++i) ogg[i] ^= 0x5a;
    Bytes corrupted = flac;
    for (size_t i = corrupted.size() / 3; i < corrupted.size() / 3 + 2000; ++i)
        corrupted[i] = static_cast<char>(i * 7919 >> 3);

    std::vector<std::pair<BadSoundFile, Bytes>> cases = {
        {{"unknown length", "", true}, WithFlacTotal(flac, 0)},
        {{"huge claimed length", "", false}, WithFlacTotal(flac, 2'000'000'000)},
        {{"corrupted frames", "", false}, corrupted},
        {{"truncated", "", false}, Bytes(flac.begin(), flac.begin() + 4000)},
        {{"mutated Ogg Vorbis", "", false}, ogg},
        {{"cut at two thirds", "", false}, Bytes(flac.begin(), flac.begin() + flac.size() * 2 / 3)},
        {{"rate 1 Hz", "", false}, WithWavRate(wav, 1)},
        {{"rate 172 Hz", "", false}, WithWavRate(wav, 172)},
        {{"rate 20 MHz", "", false}, WithWavRate(wav, 20'000'000)},
    };
    std::vector<BadSoundFile> files;
    int n = 0;
    for (auto& [file, bytes] : cases) {
        file.path = dir + "/case" + std::to_string(n++) +
                    (file.name.starts_with("rate")      ? ".wav"
                     : file.name.starts_with("mutated") ? ".ogg"
                                                        : ".flac");
        Save(file.path, bytes);
        files.push_back(file);
    }
    return files;
}

}  // namespace svt::test
