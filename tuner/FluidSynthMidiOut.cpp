#include "tuner/FluidSynthMidiOut.h"

#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "analysis/PitchScale.h"
#include "tuner/ReferenceTone.h"
#include "tuner/ToneFrequency.h"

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

// The pitch wheel moves the pitch by exactly its sensitivity at either end.
// The synthesizer's default pitch-wheel modulator gives 12700/128 cents per
// semitone of sensitivity, so a bend of 6 semitones falls almost 5 cents
// short; a second modulator from the same sources adds the missing 100/128
// (modulators of the same sources add up).
constexpr double kDefaultPitchWheelAmount = 12700.0;
constexpr double kExactPitchWheelAmount = 12800.0;

void UseExactPitchWheel(fluid_synth_t* synth) {
    fluid_mod_t* mod = new_fluid_mod();
    fluid_mod_set_source1(mod, FLUID_MOD_PITCHWHEEL,
                          FLUID_MOD_GC | FLUID_MOD_LINEAR | FLUID_MOD_BIPOLAR | FLUID_MOD_POSITIVE);
    fluid_mod_set_source2(
        mod, FLUID_MOD_PITCHWHEELSENS,
        FLUID_MOD_GC | FLUID_MOD_LINEAR | FLUID_MOD_UNIPOLAR | FLUID_MOD_POSITIVE);
    fluid_mod_set_dest(mod, GEN_PITCH);
    fluid_mod_set_amount(mod, kExactPitchWheelAmount - kDefaultPitchWheelAmount);
    fluid_synth_add_default_mod(synth, mod, FLUID_SYNTH_ADD);
    delete_fluid_mod(mod);
}

// The synthesizer turns a voice's pitch into a playback rate in whole cents,
// dropping the fraction. Its pitch is always set half a cent above a whole
// cent, so that it lands on that cent however the sums it makes round.
constexpr double kTruncationToRounding = 0.5;

constexpr int kPolyphony = 16;
constexpr int kSpareChannel = 15;
// The reference tone's channel, whose keys are played from other octaves
// where the instrument has no sample for them.
constexpr int kToneChannel = 0;
// The channels that play the tone channel's keys shifted by 1, 2, 3 octaves
// up, then down (never 9, the drum channel). Each mirrors the tone channel's
// controllers, program and bend.
constexpr std::array<int, 2 * kMaxKeyOctaves> kOctaveChannels = {10, 11, 12, 13, 14, 8};

int OctaveChannel(int octaves) {
    if (octaves == 0) return kToneChannel;
    return kOctaveChannels[octaves > 0 ? octaves - 1 : kMaxKeyOctaves - octaves - 1];
}

// Sets the transposition and fine tune the next note on `channel` starts with.
void TuneChannel(fluid_synth_t* synth, int channel, int octaves, double fineCents) {
    fluid_synth_set_gen(synth, channel, GEN_COARSETUNE, float(-12 * octaves));
    fluid_synth_set_gen(synth, channel, GEN_FINETUNE, float(fineCents));
}

// Whether the instrument on the tone channel has a sample for `key`. Voices
// silenced before stay counted until the next rendering, so the note-on must
// add one.
bool KeySounds(fluid_synth_t* synth, int key) {
    if (key < 0 || key > 127) return false;
    const int before = fluid_synth_get_active_voice_count(synth);
    fluid_synth_noteon(synth, kToneChannel, key, kToneVelocity);
    const bool sounds = fluid_synth_get_active_voice_count(synth) > before;
    fluid_synth_all_sounds_off(synth, kToneChannel);
    return sounds;
}

// The octave a key is played from: its own when the instrument sounds it,
// else the nearest that sounds, upwards first; nothing when none does.
std::optional<int> PlayedOctave(fluid_synth_t* synth, int key) {
    if (KeySounds(synth, key)) return 0;
    for (int octaves = 1; octaves <= kMaxKeyOctaves; ++octaves) {
        if (KeySounds(synth, key + 12 * octaves)) return octaves;
        if (KeySounds(synth, key - 12 * octaves)) return -octaves;
    }
    return std::nullopt;
}

// Each key of the reference tone's instrument sounds alone, offline, with no
// bend, from the octave it is played from; the attack is skipped and the mean
// frequency of the next two seconds is measured (the samples of an oboe
// waver, so a shorter stretch would not give its pitch). A key's correction
// is its deviation from equal temperament with the opposite sign; keys the
// instrument does not sound keep none.
constexpr double kAttackSeconds = 0.2;
constexpr double kMeasureSeconds = 2.0;

KeyTuning MeasureKeys(fluid_synth_t* synth, double rate) {
    KeyTuning tuning;
    const int attack = static_cast<int>(kAttackSeconds * rate);
    const int steady = static_cast<int>(kMeasureSeconds * rate);
    std::vector<float> left(attack + steady), right(left.size());
    fluid_synth_program_change(synth, kToneChannel, kOboeProgram);
    for (const int channel : kOctaveChannels)
        fluid_synth_program_change(synth, channel, kOboeProgram);
    for (int k = kLowestNote; k <= kHighestNote; ++k) {
        const std::optional<int> octaves = PlayedOctave(synth, k);
        if (!octaves) continue;
        const int channel = OctaveChannel(*octaves);
        TuneChannel(synth, channel, *octaves, kTruncationToRounding);
        fluid_synth_noteon(synth, channel, k + 12 * *octaves, kToneVelocity);
        fluid_synth_write_float(synth, attack + steady, left.data(), 0, 1, right.data(), 0, 1);
        fluid_synth_all_sounds_off(synth, channel);
        const double nominal = 440.0 * std::exp2((k - 69) / 12.0);
        const double hz = MeasureToneFrequency(left.data() + attack, steady, rate, nominal);
        if (hz <= 0.0) continue;
        tuning.cents[k] = -1200.0 * std::log2(hz / nominal);
        tuning.octaves[k] = static_cast<int8_t>(*octaves);
        tuning.measured.set(k);
    }
    // Back to a fresh synthesizer: no voice, channels at their defaults.
    fluid_synth_system_reset(synth);
    return tuning;
}

// Tunings measured in this process, by soundfont file (path, size and time of
// change) and sample rate: a soundfont is measured once however many outputs
// load it.
std::mutex gTuningsMutex;
std::map<std::string, KeyTuning> gTunings;

std::string SoundfontId(const std::string& path, double rate) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return path + '|' + std::to_string(st.st_size) + '|' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + '|' + std::to_string(rate);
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
    // The reference tone is one oboe note at a time (plus the release of the
    // one before): a few voices suffice, where the default 256 each hold
    // their own buffers.
    fluid_settings_setint(settings_, "synth.polyphony", kPolyphony);
    // The reference tone plays dry. The effects mix in copies of it through
    // slowly swept delays (the chorus's bends their pitch by several cents,
    // the reverb's by a cent or so with a soundfont that sends much to it),
    // so its pitch would depend on when a note starts.
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    // Only the samples of the instruments the channels select are loaded,
    // not the whole soundfont: the oboe and whatever a channel starts with.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        loadError_ = "cannot create the synthesizer: " + lastFluidError;
        return;
    }
    if (fluid_synth_sfload(synth_, options_.soundfont.c_str(), 1) == FLUID_FAILED) {
        loadError_ = "cannot load soundfont \"" + options_.soundfont + "\": " + lastFluidError;
        delete_fluid_synth(synth_);
        synth_ = nullptr;
        return;
    }
    UseExactPitchWheel(synth_);
    TuneKeys();
}

void FluidSynthMidiOut::TuneKeys() {
    const std::string id = SoundfontId(options_.soundfont, options_.sampleRate);
    std::lock_guard lock(gTuningsMutex);
    if (auto cached = ReadKeyTuning(options_.tuningCache, id)) {
        tuning_ = *cached;
    } else {
        // Measured under the lock: a second output loading the same
        // soundfont waits for this result instead of measuring it again.
        if (auto it = gTunings.find(id); it != gTunings.end()) {
            tuning_ = it->second;
        } else {
            tuning_ = MeasureKeys(synth_, options_.sampleRate);
            if (!id.empty()) gTunings[id] = tuning_;
        }
        if (!options_.tuningCache.empty() && !id.empty() && tuning_.measured.any() &&
            !WriteKeyTuning(options_.tuningCache, id, tuning_))
            qWarning("MIDI output: cannot write the key tuning cache \"%s\"",
                     options_.tuningCache.c_str());
    }
    // Only the selected instruments' samples are in memory: a spare channel
    // holds the oboe so that its samples stay loaded and the first note of
    // Sound mode does not wait for the disk.
    fluid_synth_program_change(synth_, kSpareChannel, kOboeProgram);
}

bool FluidSynthMidiOut::Open() {
    if (open_) return true;
    WaitLoaded();
    lastError_.clear();
    if (!synth_) return Fail(loadError_);
    // No audio thread runs yet: the tone starts from silence, untransposed.
    resampler_.Reset();
    ratio_.store(1.0, std::memory_order_relaxed);
    lastKey_.fill(-1);
    if (options_.audioDrivers.empty()) {
        open_ = true;
        return true;
    }
    std::string tried;
    for (const std::string& name : options_.audioDrivers) {
        tried += (tried.empty() ? "" : ", ") + name;
        // A driver this FluidSynth was built without is refused here.
        if (fluid_settings_setstr(settings_, "audio.driver", name.c_str()) != FLUID_OK) continue;
        driver_ = new_fluid_audio_driver2(settings_, &PlayAudio, this);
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
    const int type = status & 0xF0;
    switch (type) {
        case 0x80:
            NoteOff(channel, data1);
            return;
        case 0x90:
            // Velocity 0 is a note off by MIDI convention.
            if (data2 == 0)
                NoteOff(channel, data1);
            else
                NoteOn(channel, data1, data2);
            return;
        case 0xA0:
            fluid_synth_key_pressure(synth_, PlayChannel(channel, data1), PlayKey(channel, data1),
                                     data2);
            return;
        case 0xB0:
        case 0xC0:
        case 0xD0:
        case 0xE0:
            break;
        default:
            return;
    }
    // Channel messages reach the channels that play the tone channel's
    // other octaves as well.
    const auto send = [&](int to) {
        if (type == 0xB0) fluid_synth_cc(synth_, to, data1, data2);
        if (type == 0xC0) fluid_synth_program_change(synth_, to, data1);
        if (type == 0xD0) fluid_synth_channel_pressure(synth_, to, data1);
        if (type == 0xE0) fluid_synth_pitch_bend(synth_, to, data1 | data2 << 7);
    };
    send(channel);
    if (channel == kToneChannel)
        for (const int to : kOctaveChannels) send(to);
    // A bend, or a controller that changes the bend's range, moves the
    // sounding note.
    if (type == 0xB0 || type == 0xE0) Retune(channel);
}

int FluidSynthMidiOut::PlayChannel(int channel, int key) const {
    if (channel != kToneChannel || !tuning_.measured.test(key)) return channel;
    return OctaveChannel(tuning_.octaves[key]);
}

int FluidSynthMidiOut::PlayKey(int channel, int key) const {
    if (channel != kToneChannel || !tuning_.measured.test(key)) return key;
    return key + 12 * tuning_.octaves[key];
}

void FluidSynthMidiOut::NoteOn(int channel, int key, int velocity) {
    lastKey_[channel] = key;
    Retune(channel);
    fluid_synth_noteon(synth_, PlayChannel(channel, key), PlayKey(channel, key), velocity);
}

void FluidSynthMidiOut::NoteOff(int channel, int key) {
    fluid_synth_noteoff(synth_, PlayChannel(channel, key), PlayKey(channel, key));
}

void FluidSynthMidiOut::Retune(int channel) {
    const int key = lastKey_[channel];
    if (key < 0) return;
    // The bend as the synthesizer plays it: its wheel spans the sensitivity
    // exactly either way.
    int bend = kBendCentre, sensitivity = 0;
    fluid_synth_get_pitch_bend(synth_, channel, &bend);
    fluid_synth_get_pitch_wheel_sens(synth_, channel, &sensitivity);
    const double bendCents = 100.0 * sensitivity * (bend - kBendCentre) / double(kBendCentre);
    // The key's whole shift; the synthesizer plays its whole cents and the
    // resampler the rest (at most half a cent).
    const double shift = tuning_.cents[key] + bendCents;
    const double whole = std::round(shift);
    const int octaves = channel == kToneChannel ? tuning_.octaves[key] : 0;
    TuneChannel(synth_, PlayChannel(channel, key), octaves,
                whole - bendCents + kTruncationToRounding);
    ratio_.store(std::exp2((shift - whole) / 1200.0), std::memory_order_relaxed);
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
    resampler_.Produce(left, right, frames, ratio_.load(std::memory_order_relaxed));
    return true;
}

int FluidSynthMidiOut::PlayAudio(void* self, int frames, int, float*[], int nout, float* out[]) {
    auto* output = static_cast<FluidSynthMidiOut*>(self);
    if (nout < 2 || frames <= 0) return FLUID_OK;
    output->resampler_.Produce(out[0], out[1], frames,
                               output->ratio_.load(std::memory_order_relaxed));
    return FLUID_OK;
}

void FluidSynthMidiOut::RenderSynth(void* self, float* left, float* right, int frames) {
    auto* output = static_cast<FluidSynthMidiOut*>(self);
    fluid_synth_write_float(output->synth_, frames, left, 0, 1, right, 0, 1);
}

}  // namespace svt
