/*
 * Loads a whole sound file through libsndfile and turns it into 44100 Hz mono 16-bit samples.
 * Channels are averaged and non-finite values count as silence. Other rates are converted with
 * libsamplerate's best sinc converter. Each failure returns false with a message naming the path.
 */
#include "audio/SoundFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>

namespace svt {

namespace {

constexpr int kEngineRate = 44100;

int16_t ToSample(float value) {
    if (!std::isfinite(value)) return 0;
    // Scaled by 32767, rounded, then clamped: 1.5 gives 49151 and is clamped to 32767; NaN or
    // infinity gives 0.
    const double scaled = std::lround(static_cast<double>(value) * 32767.0);
    return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, scaled)));
}

}  // namespace

bool ReadSoundFile(const std::string& path, std::vector<int16_t>* samples, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = "Cannot read sound file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // A header with no channels, rate or frames is reported as empty before any buffer is sized
    // from it.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        sf_close(file);
        *error = "Sound file " + path + " holds no samples";
        return false;
    }
    const int channels = info.channels;
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * channels);
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (read <= 0) {
        *error = "Cannot read sound file " + path + ": no samples could be decoded";
        return false;
    }

    // Sized from the frames actually decoded, which may be fewer than the header claims.
    std::vector<float> mono(static_cast<size_t>(read));
    for (size_t i = 0; i < mono.size(); ++i) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c) {
            const float v = interleaved[i * channels + c];
            sum += std::isfinite(v) ? v : 0.0f;
        }
        mono[i] = static_cast<float>(sum / channels);
    }

    if (info.samplerate != kEngineRate) {
        const double ratio = static_cast<double>(kEngineRate) / info.samplerate;
        // Room for every converted frame plus slack: 48000 frames at 48000 Hz give a ratio of
        // 0.91875, so 44100 + 16.
        std::vector<float> converted(static_cast<size_t>(std::ceil(mono.size() * ratio)) + 16);
        SRC_DATA data{};
        data.data_in = mono.data();
        data.input_frames = static_cast<long>(mono.size());
        data.data_out = converted.data();
        data.output_frames = static_cast<long>(converted.size());
        data.src_ratio = ratio;
        if (int r = src_simple(&data, SRC_SINC_BEST_QUALITY, 1); r != 0) {
            *error = "Cannot convert sound file " + path + " to 44100 Hz: " + src_strerror(r);
            return false;
        }
        // Trimmed to the frames the converter really produced.
        converted.resize(static_cast<size_t>(data.output_frames_gen));
        mono.swap(converted);
    }
    // A conversion that produced no frames counts as an empty file.
    if (mono.empty()) {
        *error = "Sound file " + path + " holds no samples";
        return false;
    }

    samples->resize(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) (*samples)[i] = ToSample(mono[i]);
    return true;
}

}  // namespace svt
