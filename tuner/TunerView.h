// The tuner's controller: holds the tuning session (mode, note, options),
// starts and stops the pitch analyzer and the reference tone, receives one
// analysis result per block from the capture thread and draws everything
// that moves into the skin panel's off-screen composite.
//
// Every operation runs on the UI thread unless its comment says otherwise.
// The window that shows the panel only forwards its events and implements
// TunerHost.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "analysis/PitchAnalyzer.h"
#include "display/PanelDisplay.h"
#include "display/Reading.h"
#include "display/SessionTypes.h"
#include "display/SkinPanel.h"
#include "mixer/MixerControl.h"
#include "tuner/MidiOut.h"
#include "tuner/ProfileStore.h"
#include "tuner/ResultHandOff.h"
#include "tuner/TunerHost.h"
#include "tuner/TunerSettings.h"

namespace svt {

enum class ZoomGesture { Command, KnobDrag, KnobWheel };

class TunerView final : public AnalysisListener {
  public:
    struct Parts {
        TunerHost* host = nullptr;
        ProfileStore* store = nullptr;
        const SkinImages* images = nullptr;
        CaptureEngineFactory engineFactory;  // empty: no live input (the analyzer is never built)
        std::unique_ptr<MidiOut> midiOut;    // may be null: Sound mode then fails to open
        // Gives the sound card's mixer when the window is created; empty:
        // the program runs without mixer features (and says nothing).
        std::function<std::unique_ptr<MixerBackend>()> mixerBackend;
    };

    // Loads the settings and the skin. Only one TunerView exists at a time.
    explicit TunerView(Parts parts);
    ~TunerView() override;
    TunerView(const TunerView&) = delete;
    TunerView& operator=(const TunerView&) = delete;

    // The window exists: builds the analyzer, draws every widget and the
    // display once.
    void OnCreate();
    // The window goes away: saves the settings and stops what runs.
    void OnDestroy();

    // Tuning modes.
    void OnTuneChromatic();
    void OnTuneManual();
    void OnTuneSound();
    void OnTuneOff();
    // Assigns a note (refused in Chromatic).
    void SelectNote(int note);
    // Gives the analyzer the Manual search window (when the pointer that
    // picked a note is released).
    void CommitNoteRange();

    // Instrument and inharmonicity.
    void SetInstrument(InstrumentMode mode);
    void RotateInstrument();
    void StepInharmonicity(int direction);
    void SetInharmonicityRatio(int ratio);
    // Calibration (semitones; the user sees cents).
    void StepCalibration(double delta);
    void ReleaseCalibrationButtons();
    void SetCalibrationCents(int cents);
    void ResetCalibration();
    // Noise reduction and noise print.
    void ToggleNoiseReduction();
    void OnCaptureNoisePrint();
    // The capture key's variant: captures and shows the capture button
    // pressed until the next key release.
    void OnCaptureNoisePrintKey();
    // Any key released: spin and capture buttons drawn pressed come up.
    void OnKeyUp();
    void DiscardNoisePrint();
    // Display options.
    void SetViewMode(ViewMode view);
    void SetZoom(int zoom);
    void StepZoom(int direction, ZoomGesture gesture);
    void ToggleHarmonicsGrid();
    // The style in use, or a value outside the table, changes nothing.
    void SetHalfNoteStyle(HalfNoteStyle style);
    void SetSyllableStyle(int style);
    // 1..3; any other value keeps the processing load in use.
    void SetDisplayEvery(int every);
    // The clef dialog's white keys, checked again; redraws the stave.
    void SetClefBounds(int low, int high);

    // Redraws every moving part from the latest result and the session.
    void UpdateDisplay();

    // Pointer state that the drawing shows: the key under the pointer and
    // the inharmonicity arrows lit or held. Redraws the arrows when they
    // change.
    void SetPointerState(QPoint pointer, bool shrinkPressed, bool expandPressed);
    // The keyboard for the current note, shading the key under the pointer.
    void RedrawKeyboard();
    // Moves the range markers (white keys) and redraws the range bar; the
    // analyzer gets the range with CommitNoteRange.
    void MoveRangeMarkers(int low, int high);

    // Recording input panel (right-hand side). Without a mixer each of
    // these does nothing.
    // Redraws the MIC and LINE IN indicators, the slider and the boost
    // button from the mixer; gives the playback-mute advice once per run.
    void RefreshInputPanel();
    void SelectMicrophone();
    void SelectLineIn();
    // The selected source's level, 0..255.
    int CurrentLevel() const;
    // Sets the selected source's level (0..255; callers pass four times a
    // slider position). The slider follows when the mixer reports the change.
    void SetLevel(int value);
    void LevelUp();
    void LevelDown();
    void ToggleBoost();
    // Read-outs for the panel, the menu's check and enable rules and tests.
    bool HasMixer() const { return mixer_ && mixer_->IsOpen(); }
    bool CanSelectMicrophone() const { return HasMixer() && input_.recMicFound; }
    bool CanSelectLineIn() const { return HasMixer() && input_.recLineFound; }
    bool MicrophoneSelected() const { return input_.micSelected; }
    bool LineInSelected() const { return input_.lineSelected; }
    int InputLevel() const { return input_.inputLevel; }
    bool Boost() const { return input_.boost; }
    MixerControl* Mixer() { return mixer_.get(); }

    // AnalysisListener.
    // UI thread, when the analyzer is built.
    ResultHook GetResultHook() override;
    // Capture thread as capture ends, or UI thread from Stop; the session
    // change runs later on the UI thread.
    void OnAnalysisStopped() override;
    // Capture thread, or UI thread from Stop; reads the prints at once and
    // updates the capture lamp later on the UI thread.
    void OnNoisePrintCaptured(const double* print0, const double* print1) override;
    // Any thread; the message box opens later on the UI thread.
    void OnAnalysisError(int32_t code) override;

    // Read-outs for the window, the commands and tests.
    TuneMode Mode() const { return mode_.load(); }
    InstrumentMode Instrument() const { return instrument_; }
    int CurrentNote() const { return currentNote_; }
    double Calibration() const { return calibration_; }
    double Inharmonicity() const { return inharmonicity_; }
    ViewMode View() const { return viewMode_; }
    int Zoom() const { return zoom_; }
    int EffectiveZoom() const { return effectiveZoom_; }
    bool NoiseReduction() const { return noiseReduction_; }
    bool HarmonicsGrid() const { return harmonicsGrid_; }
    int NoisePrintState() const { return noisePrintState_; }
    int NoteRangeLow() const { return noteRangeLow_; }
    int NoteRangeHigh() const { return noteRangeHigh_; }
    HalfNoteStyle HalfNotes() const { return halfNoteStyle_; }
    int SyllableStyle() const { return syllableStyle_; }
    int DisplayEvery() const { return displayEvery_; }
    int ClefBoundLow() const { return clefBoundLow_; }
    int ClefBoundHigh() const { return clefBoundHigh_; }
    const TunerSettings& Settings() const { return settings_; }
    PitchAnalyzer* Analyzer() { return analyzer_.get(); }
    SkinPanel& Panel() { return panel_; }
    const PanelDisplay& Display() const { return display_; }

  private:
    // The part of an analysis result that the display reads, copied while
    // the capture thread waits, so no drawing ever reads the analyzer's
    // record while the next block is being written into it.
    struct ShownResult {
        bool valid = false;
        double frequency = 0.0;
        double level = 0.0;
        int sampleCount = 0;
        int spectrumLength = 0;
        std::array<double, 2048> samples{};
        std::array<double, 2048> spectrum{};
    };

    // The mixer's input panel binding and state (indexes -1 when not found;
    // switch states 0 absent, 1 on, 2 off).
    struct InputPanel {
        bool recordingFound = false;
        int recordingIndex = -1;
        bool recMicFound = false;
        int recMicIndex = -1;
        int recMicBoost = 0;
        bool recLineFound = false;
        int recLineIndex = -1;
        bool playMicFound = false;
        int speakersIndex = -1;
        int playMicIndex = -1;
        int playMicMute = 0;
        int playMicBoost = 0;
        int selectedSource = -1;
        double levelFraction = 0.0;
        int inputLevel = 0;  // slider position 0..63
        bool micSelected = false;
        bool lineSelected = false;
        bool boost = false;
        bool adviceGiven = false;  // the mute advice, once per run
    };

    static void OnAnalysisResult(AnalysisResult* result);  // capture thread
    // The mixer's change callback. UI thread.
    static void OnMixerChange(uint32_t controlId);
    void CreateAndBindMixer();
    void ReadMixerState();
    void SelectInput(bool found, int source);
    void ClearNoisePrint(bool showLamp);
    // Queues `call` on the UI thread; it is skipped if this view is gone by
    // the time it runs. Any thread.
    void Post(std::function<void()> call);
    void OnResultReady(const AnalysisResult* result);
    bool StartAnalyzer(bool manual);
    // The common opening of Chromatic and Manual: from Sound or Off the tone
    // ends and the analyzer starts. False when it could not be built (the
    // session is then in Off).
    bool BeginAnalysing(bool manual);
    // The common close: the jump filter forgets, the mode is set, the
    // analyzer gets its notes and the switch is redrawn.
    void EnterAnalysing(TuneMode mode);
    // Leaving Manual brings the user's range back into the range fields.
    void RestoreUserRange();
    // The MIDI notes the analyzer searches: the whole keyboard for the
    // piano in every mode, else the range fields.
    std::pair<int, int> AnalysedNotes() const;
    void SendNoteRange();
    void StopAnalyzer();
    void EndSoundIfPlaying();
    void RedrawSwitch();
    void DrawAllWidgets();
    void RedrawLowerRow();
    void RedrawCalibration();
    void EnterOff();
    void ApplyManualWindow();
    PanelState CurrentPanelState() const;
    int ZoomStepFromAutomatic(int direction, ZoomGesture gesture) const;

    TunerHost& host_;
    // Lives as long as the view; a queued call holds it weakly. Destroying
    // the analyzer queues stop notices that may run after the view is gone.
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    ProfileStore& store_;
    TunerSettings settings_;  // the stored options; its note range is always the user's
    SkinPanel panel_;
    PanelDisplay display_;
    CaptureEngineFactory engineFactory_;
    std::unique_ptr<MidiOut> midiOut_;
    std::unique_ptr<PitchAnalyzer> analyzer_;
    std::function<std::unique_ptr<MixerBackend>()> mixerBackend_;
    std::unique_ptr<MixerControl> mixer_;
    InputPanel input_;
    ResultHandOff<AnalysisResult> handOff_;
    ShownResult shown_;

    // Session fields.
    std::atomic<TuneMode> mode_{TuneMode::Off};  // read by the capture thread
    InstrumentMode instrument_ = General;
    int currentNote_ = 69;
    JumpFilter jumpFilter_;
    double needleDeviation_ = 0.0;
    ViewMode viewMode_ = ViewMode::Waveform;
    int zoom_ = 0;
    int zoomWaveform_ = 0;
    int zoomSpectrum_ = 1;
    int effectiveZoom_ = 0;
    bool lastKnobStepWasWheel_ = false;
    HalfNoteStyle halfNoteStyle_ = HalfNoteStyle::Auto;
    int displayEvery_ = 1;
    int noteRangeLow_ = 9;  // the user's range; the search window while in Manual
    int noteRangeHigh_ = 51;
    int syllableStyle_ = 0;
    int clefBoundLow_ = 23;
    int clefBoundHigh_ = 23;
    double calibration_ = 0.0;
    double inharmonicity_ = kDefaultInharmonicity;
    bool noiseReduction_ = false;
    bool harmonicsGrid_ = true;
    int noisePrintState_ = NoisePrintNone;
    bool calibButtonsPressed_ = false;   // drawn pressed by a calibration step
    bool captureButtonPressed_ = false;  // drawn pressed by the capture key

    // Pointer state drawn by the keyboard and the inharmonicity arrows.
    QPoint pointer_{-1, -1};
    bool shrinkPressed_ = false;
    bool expandPressed_ = false;
};

}  // namespace svt
