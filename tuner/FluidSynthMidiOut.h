// The MIDI output of the reference tone: a General MIDI synthesizer embedded
// in the process (FluidSynth) with a soundfont, playing through PulseAudio or,
// failing that, ALSA. Its objects exist only between Open and Close.
#pragma once

#include <string>
#include <vector>

#include <fluidsynth/types.h>

#include "tuner/MidiOut.h"

namespace svt {

inline constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";

class FluidSynthMidiOut final : public MidiOut {
public:
    struct Options {
        std::string soundfont = kDefaultSoundfont;
        // Audio drivers tried in order. With none, the synthesizer opens
        // without audio output and its sound is pulled with Render.
        std::vector<std::string> audioDrivers = {"pulseaudio", "alsa"};
        double sampleRate = 44100.0;
    };

    FluidSynthMidiOut();
    explicit FluidSynthMidiOut(Options options);
    ~FluidSynthMidiOut() override;
    FluidSynthMidiOut(const FluidSynthMidiOut&) = delete;
    FluidSynthMidiOut& operator=(const FluidSynthMidiOut&) = delete;

    // Fails when the soundfont cannot be loaded or no audio driver opens.
    // UI thread.
    bool Open() override;
    // Note on/off, control and program change, pitch bend and pressure; other
    // messages are ignored. UI thread (the synthesizer locks internally
    // against its audio thread).
    void ShortMsg(uint32_t message) override;
    // Stops the audio thread and frees the synthesizer. UI thread.
    void Close() override;

    bool IsOpen() const { return synth_ != nullptr; }
    // Why the last Open failed, for the log; empty after a successful Open.
    const std::string& LastError() const { return lastError_; }

    // Renders `frames` stereo frames into the two buffers. Only when opened
    // without audio output; false otherwise. Caller's thread.
    bool Render(float* left, float* right, int frames);

private:
    bool Fail(std::string message);

    Options options_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    std::string lastError_;
};

}  // namespace svt
