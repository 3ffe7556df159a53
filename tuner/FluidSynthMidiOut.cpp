#include "tuner/FluidSynthMidiOut.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <QtGlobal>
#include <mutex>
#include <utility>

namespace svt {

namespace {

// FluidSynth reports through a process-wide log. Errors and warnings go to
// the program's log; the last error of a load on this thread explains its
// failure.
thread_local std::string lastFluidError;

void LogFromFluidSynth(int level, const char* message, void*) {
    if (level == FLUID_PANIC || level == FLUID_ERR) lastFluidError = message ? message : "";
    qWarning("FluidSynth: %s", message ? message : "");
}

void InstallLogOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, LogFromFluidSynth, nullptr);
        fluid_set_log_function(FLUID_ERR, LogFromFluidSynth, nullptr);
        fluid_set_log_function(FLUID_WARN, LogFromFluidSynth, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

}  // namespace

FluidSynthMidiOut::FluidSynthMidiOut() : FluidSynthMidiOut(Options{}) {}

FluidSynthMidiOut::FluidSynthMidiOut(Options options) : options_(std::move(options)) {
    InstallLogOnce();
    loader_ = std::thread([this] { Load(); });
}

FluidSynthMidiOut::~FluidSynthMidiOut() {
    WaitLoaded();
    Close();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void FluidSynthMidiOut::WaitLoaded() {
    if (loader_.joinable()) loader_.join();
}

void FluidSynthMidiOut::Load() {
    // Checked first so that a missing soundfont gets a plain message.
    if (::access(options_.soundfont.c_str(), R_OK) != 0) {
        loadError_ = "soundfont \"" + options_.soundfont + "\" not found or not readable";
        return;
    }
    settings_ = new_fluid_settings();
    if (!settings_) {
        loadError_ = "cannot create the synthesizer settings";
        return;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", options_.sampleRate);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    // FluidSynth's default of 16 periods of 64 frames breaks up into gaps on
    // a PulseAudio server; 4 x 1024 frames (93 ms) plays cleanly, and a held
    // reference tone does not need less latency.
    fluid_settings_setint(settings_, "audio.period-size", 1024);
    fluid_settings_setint(settings_, "audio.periods", 4);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        loadError_ = "cannot create the synthesizer: " + lastFluidError;
        return;
    }
    if (fluid_synth_sfload(synth_, options_.soundfont.c_str(), 1) == FLUID_FAILED) {
        loadError_ = "cannot load soundfont \"" + options_.soundfont + "\": " + lastFluidError;
        delete_fluid_synth(synth_);
        synth_ = nullptr;
    }
}

bool FluidSynthMidiOut::Open() {
    if (open_) return true;
    WaitLoaded();
    lastError_.clear();
    if (!synth_) return Fail(loadError_);
    if (options_.audioDrivers.empty()) {
        open_ = true;
        return true;
    }
    std::string tried;
    for (const std::string& name : options_.audioDrivers) {
        tried += (tried.empty() ? "" : ", ") + name;
        // A driver this FluidSynth was built without is refused here.
        if (fluid_settings_setstr(settings_, "audio.driver", name.c_str()) != FLUID_OK) continue;
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (driver_) {
            open_ = true;
            return true;
        }
    }
    return Fail("no audio output (tried " + tried + ")");
}

bool FluidSynthMidiOut::Fail(std::string message) {
    Close();
    lastError_ = std::move(message);
    qWarning("MIDI output: %s", lastError_.c_str());
    return false;
}

void FluidSynthMidiOut::ShortMsg(uint32_t message) {
    if (!open_) return;
    const int status = message & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, channel, data1);
            break;
        case 0x90:
            // Velocity 0 is a note off by MIDI convention.
            if (data2 == 0)
                fluid_synth_noteoff(synth_, channel, data1);
            else
                fluid_synth_noteon(synth_, channel, data1, data2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, channel, data1, data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, channel, data1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth_, channel, data1 | data2 << 7);
            break;
        default:
            break;
    }
}

void FluidSynthMidiOut::Close() {
    // The driver goes first: deleting it joins the audio thread that reads
    // the synthesizer. The voices still sounding (a note's release) are cut,
    // so the next Open starts in silence.
    if (driver_) delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
    if (open_ && synth_) fluid_synth_all_sounds_off(synth_, -1);
    open_ = false;
}

int FluidSynthMidiOut::ActiveVoices() const {
    return open_ ? fluid_synth_get_active_voice_count(synth_) : 0;
}

bool FluidSynthMidiOut::Render(float* left, float* right, int frames) {
    if (!open_ || driver_ || frames < 0) return false;
    return fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}

}  // namespace svt
