// Drives a peer tuner library's core offline for the accuracy bench:
// registers an audio system that reads nothing by itself, pushes a 16-bit
// mono 44100 Hz WAV file through the core's read path in 512-sample chunks,
// asks the core for its pitch after each chunk and prints one line per
// chunk: time (s) and frequency (Hz, 0 for none). Only the library's public
// interface is used.
//   svt_lingot_offline FILE.wav
#include <lingot/lingot-audio.h>
#include <lingot/lingot-config.h>
#include <lingot/lingot-core.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRate = 44100, kChunk = 512;

lingot_audio_handler_t* g_audio = nullptr;

void OfflineNew(lingot_audio_handler_t* audio, const char* device, int sample_rate) {
    (void)device;
    audio->real_sample_rate = (unsigned)sample_rate;
    audio->read_buffer_size_samples = kChunk;
    audio->bytes_per_sample = 2;
    g_audio = audio;
}
void OfflineDestroy(lingot_audio_handler_t* audio) {
    (void)audio;
}
int OfflineStart(lingot_audio_handler_t* audio) {
    (void)audio;
    return 0;
}
void OfflineStop(lingot_audio_handler_t* audio) {
    (void)audio;
}
void OfflineCancel(lingot_audio_handler_t* audio) {
    (void)audio;
}
int OfflineRead(lingot_audio_handler_t* audio) {
    (void)audio;
    return 0;
}
int OfflineProperties(lingot_audio_system_properties_t* p) {
    memset(p, 0, sizeof *p);
    p->forced_sample_rate = 1;
    p->n_sample_rates = 1;
    p->sample_rates[0] = kRate;
    return 0;
}

// The samples of a canonical 16-bit mono PCM WAV file, or none.
int16_t* ReadWav(const char* path, long* count) {
    FILE* f = fopen(path, "rb");
    if (!f) return nullptr;
    unsigned char header[44];
    int16_t* samples = nullptr;
    if (fread(header, 1, 44, f) == 44 && memcmp(header, "RIFF", 4) == 0 && header[22] == 1 &&
        header[34] == 16) {
        const long bytes = (long)header[40] | (long)header[41] << 8 | (long)header[42] << 16 |
                           (long)header[43] << 24;
        samples = static_cast<int16_t*>(malloc(static_cast<size_t>(bytes)));
        *count = samples ? (long)fread(samples, 2, (size_t)bytes / 2, f) : 0;
    }
    fclose(f);
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: svt_lingot_offline FILE.wav\n");
        return 2;
    }
    long count = 0;
    int16_t* samples = ReadWav(argv[1], &count);
    if (!samples) {
        fprintf(stderr, "svt_lingot_offline: cannot read %s as 16-bit mono PCM WAV\n", argv[1]);
        return 1;
    }
    const int system =
        lingot_audio_system_register("offline", OfflineNew, OfflineDestroy, OfflineStart,
                                     OfflineStop, OfflineCancel, OfflineRead, OfflineProperties);
    lingot_config_t config;
    lingot_config_new(&config);
    lingot_config_restore_default_values(&config);
    config.audio_system_index = system;
    config.sample_rate = kRate;
    // The whole keyboard, as the other detectors search it (the library's
    // default is a guitar's 82-330 Hz); it derives its own FFT size and
    // oversampling from this range.
    config.min_frequency = 25.0;
    config.max_frequency = 4300.0;
    lingot_config_update_internal_params(&config);

    lingot_core_t core;
    lingot_core_new(&core, &config);
    if (!g_audio || !g_audio->process_callback) {
        fprintf(stderr, "svt_lingot_offline: the core did not open the offline audio system\n");
        return 1;
    }
    double buffer[kChunk];
    for (long start = 0; start + kChunk <= count; start += kChunk) {
        for (int i = 0; i < kChunk; ++i) buffer[i] = samples[start + i];
        g_audio->process_callback(buffer, kChunk, g_audio->process_callback_arg);
        lingot_core_compute_fundamental_fequency(&core);
        printf("%.5f %.4f\n", (double)(start + kChunk) / kRate,
               lingot_core_thread_get_result_frequency(&core));
    }
    lingot_core_destroy(&core);
    lingot_config_destroy(&config);
    free(samples);
    return 0;
}
