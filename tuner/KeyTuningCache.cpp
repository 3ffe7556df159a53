/*
 * Stores and loads a KeyTuning as a small text file: a header line, a line naming the soundfont
 * identity, then one "key octaves cents" line per measured key. ReadKeyTuning accepts the file
 * only when every line parses and stays in range; otherwise it returns nothing. WriteKeyTuning
 * writes a temporary file beside the target and renames it over the target.
 */
#include "tuner/KeyTuningCache.h"

#include <unistd.h>

#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace svt {

namespace {

constexpr const char* kHeader = "Sonvale key tuning 2";
constexpr const char* kSoundfontKey = "soundfont ";
// A correction is at most half a semitone (the measurement looks no further
// from the nominal pitch); larger values are not ours.
constexpr double kMaxCents = 50.0;
// 128 key lines, a header and the identity: a longer file is not ours.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;

}  // namespace

std::string DefaultKeyTuningCachePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        .append("/Sonvale/key-tuning.txt")
        .toStdString();
}

std::optional<KeyTuning> ReadKeyTuning(const std::string& path, const std::string& id) {
    if (path.empty() || id.empty()) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // Reading one byte past the limit tells an over-long file apart from one exactly at the limit.
    std::string text(kMaxFileBytes + 1, '\0');
    file.read(text.data(), kMaxFileBytes + 1);
    if (file.gcount() > kMaxFileBytes) return std::nullopt;
    text.resize(static_cast<size_t>(file.gcount()));

    std::istringstream lines(text);
    std::string line;
    // The comparison is exact, so a line ending in a carriage return does not match.
    if (!std::getline(lines, line) || line != kHeader) return std::nullopt;
    if (!std::getline(lines, line) || line != kSoundfontKey + id) return std::nullopt;
    KeyTuning tuning;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // The classic locale keeps '.' as the decimal point whatever the global locale is. The
        // writer uses the same locale.
        fields.imbue(std::locale::classic());
        int key = -1, octaves = 0;
        double cents = NAN;
        std::string rest;
        // A blank or malformed line rejects the whole file, and so does a fourth field.
        if (!(fields >> key >> octaves >> cents) || (fields >> rest)) return std::nullopt;
        if (key < 0 || key > 127 || tuning.measured.test(key)) return std::nullopt;
        const int played = key + 12 * octaves;
        // For example, key 100 with octaves 3 would play 136, so the file is rejected.
        if (std::abs(octaves) > kMaxKeyOctaves || played < 0 || played > 127) return std::nullopt;
        if (!std::isfinite(cents) || std::abs(cents) > kMaxCents) return std::nullopt;
        tuning.cents[key] = cents;
        tuning.octaves[key] = static_cast<int8_t>(octaves);
        tuning.measured.set(key);
    }
    // A file with no key lines is treated as unusable.
    if (tuning.measured.none()) return std::nullopt;
    return tuning;
}

bool WriteKeyTuning(const std::string& path, const std::string& id, const KeyTuning& tuning) {
    // The identity is one line of the file.
    if (path.empty() || id.empty() || id.find('\n') != std::string::npos) return false;
    std::error_code error;
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return false;
    // The process id keeps concurrent writers apart. Writing in the same folder keeps the rename
    // inside one file system.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.imbue(std::locale::classic());
        // Seventeen significant digits make every double read back exactly.
        file.precision(17);
        file << kHeader << '\n' << kSoundfontKey << id << '\n';
        for (int key = 0; key < 128; ++key)
            if (tuning.measured.test(key))
                file << key << ' ' << int(tuning.octaves[key]) << ' ' << tuning.cents[key] << '\n';
        file.close();
        // A failed open, write or close leaves the stream failed. Checking after close() also
        // covers the final flush.
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // rename replaces the target in one step, so a reader sees either the old file or the new one.
    std::filesystem::rename(temporary, target, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}

}  // namespace svt
