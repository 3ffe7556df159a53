// The MIDI output of the reference tone: a General MIDI synthesizer embedded
// in the process (FluidSynth) with a soundfont, playing through PulseAudio or,
// failing that, ALSA.
//
// The synthesizer is built once and kept: constructing the output starts a
// background thread that loads the soundfont (seconds for a large one) and
// measures each key of the reference tone's instrument, so that every key
// sounds at its exact frequency whatever the soundfont's samples are tuned to.
// The corrections are measured once per soundfont and kept in a cache file
// when one is given. Open then only opens the audio output, so entering Sound
// mode is instant.
//
// The synthesizer sets a voice's pitch in whole cents. At each note-on (and
// bend) the whole part of the key's correction plus the channel's bend goes
// to the synthesizer, and the remaining fraction of a cent is played by
// resampling its output. Keys the instrument has no sample for are played
// from the nearest octave that has one, on a channel of their own that
// transposes them back; the messages received stay as they are.
#pragma once

#include <fluidsynth/types.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tuner/KeyTuningCache.h"
#include "tuner/MidiOut.h"
#include "tuner/ToneResampler.h"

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
        // Where the key corrections are kept between runs; empty: measured
        // at every start (once per process and soundfont).
        std::string tuningCache;
    };

    FluidSynthMidiOut();
    // Starts loading in the background. UI thread.
    explicit FluidSynthMidiOut(Options options);
    // Waits for the loading to end. UI thread.
    ~FluidSynthMidiOut() override;
    FluidSynthMidiOut(const FluidSynthMidiOut&) = delete;
    FluidSynthMidiOut& operator=(const FluidSynthMidiOut&) = delete;

    // Opens the audio output of the loaded synthesizer. Waits for the loading
    // only when it has not finished yet (in the first seconds after start).
    // Fails when the soundfont could not be loaded or no audio driver opens.
    // UI thread.
    bool Open() override;
    // Note on/off, control and program change, pitch bend and pressure; other
    // messages are ignored, and all of them while closed. The tone is played
    // one note at a time: the fraction of a cent resampled is that of the
    // last note struck (or bent). UI thread (the synthesizer locks
    // internally against its audio thread).
    void ShortMsg(uint32_t message) override;
    // Silences the synthesizer and closes the audio output; the synthesizer
    // and its soundfont stay loaded. UI thread.
    void Close() override;

    bool IsOpen() const { return open_; }
    // Voices sounding now, those in their release included; 0 when closed.
    // UI thread.
    int ActiveVoices() const;
    // Why the last Open failed, for the log; empty after a successful Open.
    const std::string& LastError() const { return lastError_; }
    // The corrections the keys are played with. UI thread, after Open.
    const KeyTuning& Tuning() const { return tuning_; }

    // Renders `frames` stereo frames into the two buffers, as the audio
    // output would play them. Only when opened without audio output; false
    // otherwise. Caller's thread.
    bool Render(float* left, float* right, int frames);

  private:
    // Audio thread (of the synthesizer's audio driver): fills the driver's
    // buffers through the resampler.
    static int PlayAudio(void* self, int frames, int nfx, float* fx[], int nout, float* out[]);
    // The resampler's source: the synthesizer's output. Audio thread, or the
    // caller of Render.
    static void RenderSynth(void* self, float* left, float* right, int frames);

    // UI thread.
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key);
    // Sets the channel's fine tune and the resampling ratio for the key last
    // struck on it, under the channel's current bend.
    void Retune(int channel);
    int PlayChannel(int channel, int key) const;
    int PlayKey(int channel, int key) const;

    // Loader thread: builds the synthesizer, loads the soundfont, tunes it.
    void Load();
    void TuneKeys();
    // UI thread: lets the loader finish.
    void WaitLoaded();
    bool Fail(std::string message);

    Options options_;
    std::thread loader_;
    // Written by the loader thread before it ends; read by the UI thread
    // only after joining it.
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::string loadError_;
    KeyTuning tuning_;

    fluid_audio_driver_t* driver_ = nullptr;
    bool open_ = false;
    std::string lastError_;
    // The key last struck on each channel, -1 for none. UI thread.
    std::array<int, 16> lastKey_{};
    // Input frames per output frame; written by the UI thread, read by the
    // audio thread.
    std::atomic<double> ratio_{1.0};
    ToneResampler resampler_{&RenderSynth, this};
};

}  // namespace svt
