#include "tuner/TunerView.h"

#include <algorithm>
#include <vector>

#include "analysis/ErrorMessages.h"
#include "analysis/PitchScale.h"
#include "display/KeyboardLayout.h"
#include "resources/ResourceModule.h"
#include "tuner/ReferenceTone.h"
#include "tuner/TunerText.h"

namespace svt {
namespace {

// The one TunerView of the process, for the plain-function result hook.
std::atomic<TunerView*> gInstance{nullptr};

int MidiOfWhiteKey(int whiteKey) {
    return WhiteKeyNote(whiteKey);
}

// The message for an error code in the current language; every code has one.
QString ErrorMessage(int32_t code) {
    const QString text = ResourceModule::Instance().String(ErrorTextId(code));
    if (text.isEmpty()) return QString::fromStdString(EnglishErrorText(code));
    return QString::fromStdString(FillErrorCode(text.toStdString(), code));
}
constexpr int kMidiOpenFailedText = 61402;
constexpr int kErrorCaptionText = 61403;

}  // namespace

TunerView::TunerView(Parts parts)
    : host_(*parts.host),
      store_(*parts.store),
      settings_([&] {
          TunerSettings s;
          s.Load(*parts.store);
          return s;
      }()),
      panel_(*parts.images, settings_.syllableStyle, parts.host),
      display_(panel_),
      engineFactory_(std::move(parts.engineFactory)),
      midiOut_(std::move(parts.midiOut)),
      mixerBackend_(std::move(parts.mixerBackend)),
      handOff_([this](std::function<void()> call) { Post(std::move(call)); },
               [this](const AnalysisResult* r) { OnResultReady(r); }) {
    instrument_ = settings_.instrument;
    viewMode_ = settings_.viewMode == 1 ? ViewMode::Spectrum : ViewMode::Waveform;
    zoomWaveform_ = settings_.zoomWaveform;
    zoomSpectrum_ = settings_.zoomSpectrum;
    zoom_ = settings_.ViewZoom();
    halfNoteStyle_ = static_cast<HalfNoteStyle>(settings_.halfNoteStyle);
    displayEvery_ = settings_.displayEvery;
    noteRangeLow_ = settings_.noteRangeLow;
    noteRangeHigh_ = settings_.noteRangeHigh;
    syllableStyle_ = settings_.syllableStyle;
    clefBoundLow_ = settings_.clefBoundLow;
    clefBoundHigh_ = settings_.clefBoundHigh;
    calibration_ = settings_.calibration;
    inharmonicity_ = settings_.inharmonicity;
    harmonicsGrid_ = settings_.harmonicsGrid != 0;
    // After a language switch the composite is the new background again:
    // the widgets, the capture lamp (the background shows it off) and the
    // moving parts are drawn anew.
    panel_.SetRedrawHandler([this] {
        DrawAllWidgets();
        panel_.DrawCaptureLamp(noisePrintState_, false);
        UpdateDisplay();
    });
    gInstance.store(this);
}

TunerView::~TunerView() {
    handOff_.Cancel();
    analyzer_.reset();  // ends the capture thread before anything it uses goes away
    DestroyMixer(std::move(mixer_));
    TunerView* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
}

void TunerView::OnCreate() {
    if (engineFactory_) analyzer_ = PitchAnalyzer::Create(this, engineFactory_);
    CreateAndBindMixer();
    DrawAllWidgets();
    UpdateDisplay();
    RefreshInputPanel();
    host_.UpdateCaption();
}

void TunerView::OnDestroy() {
    settings_.instrument = instrument_;
    settings_.viewMode = static_cast<int32_t>(viewMode_);
    settings_.zoomWaveform = zoomWaveform_;
    settings_.zoomSpectrum = zoomSpectrum_;
    settings_.inharmonicity = inharmonicity_;
    settings_.displayEvery = displayEvery_;
    settings_.calibration = calibration_;
    settings_.halfNoteStyle = static_cast<int32_t>(halfNoteStyle_);
    settings_.syllableStyle = syllableStyle_;
    settings_.clefBoundLow = clefBoundLow_;
    settings_.clefBoundHigh = clefBoundHigh_;
    settings_.harmonicsGrid = harmonicsGrid_ ? 1 : 0;
    // The range fields hold the user's range except in Manual mode, where
    // they hold the search window; the user's range then stays as stored.
    if (Mode() != TuneMode::Manual) {
        settings_.noteRangeLow = noteRangeLow_;
        settings_.noteRangeHigh = noteRangeHigh_;
    }
    settings_.Save(store_);
    handOff_.Cancel();
    if (analyzer_) analyzer_->Stop();
}

// ---- Mode changes -------------------------------------------------------

bool TunerView::StartAnalyzer(bool manual) {
    shown_.valid = false;
    if (!analyzer_ && engineFactory_) analyzer_ = PitchAnalyzer::Create(this, engineFactory_);
    if (!analyzer_) return false;
    // Starting joins the capture thread of the previous run, which may still
    // be finishing a block: results are accepted again only afterwards, so
    // that thread can never wait here for a UI thread that waits for it.
    const auto [low, high] = AnalysedNotes();
    analyzer_->Start(manual ? 1 : 0, currentNote_, instrument_, inharmonicity_, noiseReduction_,
                     nullptr, nullptr, low, high);
    handOff_.Resume();
    return true;
}

void TunerView::StopAnalyzer() {
    // Release a capture thread that waits for the display before stopping it.
    handOff_.Cancel();
    shown_.valid = false;
    if (analyzer_) analyzer_->Stop();
}

void TunerView::EndSoundIfPlaying() {
    if (Mode() == TuneMode::Sound && midiOut_) EndTone(*midiOut_, currentNote_);
}

void TunerView::RedrawSwitch() {
    panel_.DrawModeLever(static_cast<int>(Mode()), true);
    host_.UpdateCaption();
}

void TunerView::EnterOff() {
    mode_ = TuneMode::Off;
    effectiveZoom_ = 0;
    RedrawSwitch();
    UpdateDisplay();
}

bool TunerView::BeginAnalysing(bool manual) {
    const TuneMode from = Mode();
    if (IsAnalysing(from)) return true;  // the other analysing mode keeps the analyzer running
    EndSoundIfPlaying();
    if (StartAnalyzer(manual)) return true;
    if (from == TuneMode::Sound) EnterOff();
    return false;
}

void TunerView::EnterAnalysing(TuneMode mode) {
    jumpFilter_ = JumpFilter{};
    mode_ = mode;
    SendNoteRange();
    RedrawSwitch();
}

void TunerView::OnTuneChromatic() {
    if (Mode() == TuneMode::Chromatic || !BeginAnalysing(false)) return;
    // Bring back the user's range that entering Manual stored.
    settings_.LoadNoteRange(store_);
    noteRangeLow_ = settings_.noteRangeLow;
    noteRangeHigh_ = settings_.noteRangeHigh;
    EnterAnalysing(TuneMode::Chromatic);
}

void TunerView::OnTuneManual() {
    if (Mode() == TuneMode::Manual || !BeginAnalysing(true)) return;
    // Store the user's range (never a search window: outside Manual the
    // range fields hold the user's range).
    settings_.noteRangeLow = noteRangeLow_;
    settings_.noteRangeHigh = noteRangeHigh_;
    settings_.SaveNoteRange(store_);
    ApplyManualWindow();
    EnterAnalysing(TuneMode::Manual);
}

void TunerView::RestoreUserRange() {
    noteRangeLow_ = settings_.noteRangeLow;
    noteRangeHigh_ = settings_.noteRangeHigh;
}

std::pair<int, int> TunerView::AnalysedNotes() const {
    if (instrument_ == Piano) return {kLowestNote, kHighestNote};
    return {MidiOfWhiteKey(noteRangeLow_), MidiOfWhiteKey(noteRangeHigh_)};
}

void TunerView::SendNoteRange() {
    const auto [low, high] = AnalysedNotes();
    if (analyzer_) analyzer_->SetNoteRange(low, high);
}

void TunerView::ApplyManualWindow() {
    const int k = std::max(WhiteKeyIndex(currentNote_), 0);
    noteRangeLow_ = std::max(k - 3, 0);
    noteRangeHigh_ = std::min(k + 3, kWhiteKeyCount - 1);
}

void TunerView::OnTuneSound() {
    const TuneMode from = Mode();
    if (from == TuneMode::Sound) return;
    if (IsAnalysing(from)) StopAnalyzer();
    if (from == TuneMode::Manual) RestoreUserRange();
    if (!midiOut_ || !midiOut_->Open()) {
        // Off first: the message box runs an event loop, and what it
        // handles (a stop notice, a command) must find the session settled.
        EnterOff();
        host_.ShowError(Text(kMidiOpenFailedText, "Failed to Open MIDI device"),
                        Text(kErrorCaptionText, "ERROR"));
        return;
    }
    mode_ = TuneMode::Sound;
    effectiveZoom_ = 0;
    RedrawSwitch();
    UpdateDisplay();
    StartTone(*midiOut_, currentNote_, calibration_);
}

void TunerView::OnTuneOff() {
    const TuneMode from = Mode();
    if (from == TuneMode::Off) return;
    if (IsAnalysing(from)) StopAnalyzer();
    EndSoundIfPlaying();
    if (from == TuneMode::Manual) RestoreUserRange();
    EnterOff();
}

void TunerView::SelectNote(int note) {
    if (Mode() == TuneMode::Chromatic || note < 21 || note > 108) return;
    const int old = currentNote_;
    currentNote_ = note;
    if (analyzer_) analyzer_->SetReferenceNote(note);
    // The Manual search window follows the note here rather than only when
    // the range bar is drawn: with the piano the lower row shows the
    // inharmonicity arrows instead, and the window would stay behind.
    if (Mode() == TuneMode::Manual) ApplyManualWindow();
    UpdateDisplay();
    if (Mode() == TuneMode::Sound && midiOut_) ChangeNote(*midiOut_, old, note);
}

void TunerView::CommitNoteRange() {
    SendNoteRange();
}

// ---- Results from the capture thread -------------------------------------

void TunerView::Post(std::function<void()> call) {
    // Checked on the UI thread, where the view is also destroyed, so the
    // check and the call cannot be overtaken by the destruction.
    host_.PostToUi([alive = std::weak_ptr<void>(alive_), call = std::move(call)] {
        if (!alive.expired()) call();
    });
}

void TunerView::OnMixerChange(uint32_t) {
    // The mixer calls back on the UI thread, where the view also goes away.
    if (TunerView* view = gInstance.load()) {
        view->ReadMixerState();
        view->RefreshInputPanel();
    }
}

ResultHook TunerView::GetResultHook() {
    return &TunerView::OnAnalysisResult;
}

void TunerView::OnAnalysisResult(AnalysisResult* result) {
    TunerView* view = gInstance.load();
    if (view == nullptr) return;
    if (IsAnalysing(view->mode_.load())) view->handOff_.Deliver(result);
}

void TunerView::OnResultReady(const AnalysisResult* r) {
    if (r == nullptr || !IsAnalysing(Mode())) return;
    if (displayEvery_ <= 0 || r->blockCount % static_cast<uint32_t>(displayEvery_) != 0) return;
    shown_.valid = true;
    shown_.frequency = r->frequency;
    shown_.level = r->level;
    shown_.sampleCount = r->samples ? std::clamp(r->sampleCount, 0, 2048) : 0;
    shown_.spectrumLength = r->cleanSpectrum ? std::clamp(r->spectrumLength, 0, 2048) : 0;
    std::copy_n(r->samples, shown_.sampleCount, shown_.samples.begin());
    std::copy_n(r->cleanSpectrum, shown_.spectrumLength, shown_.spectrum.begin());
    UpdateDisplay();
    host_.BlockShown();
}

void TunerView::OnAnalysisStopped() {
    // Capture may end on its own (a read failure) or because the user asked
    // for a stop; only the first takes the session to Off. A late notice of
    // a requested stop finds the analyzer running again or the mode changed.
    Post([this] {
        if (IsAnalysing(Mode()) && (!analyzer_ || !analyzer_->IsRunning())) OnTuneOff();
    });
}

void TunerView::OnNoisePrintCaptured(const double* print0, const double* print1) {
    bool any = false;
    if (print0 != nullptr) {
        any = std::any_of(print0, print0 + 2048, [](double v) { return v != 0.0; }) ||
              (print1 != nullptr &&
               std::any_of(print1, print1 + 2048, [](double v) { return v != 0.0; }));
    }
    Post([this, any] {
        noisePrintState_ = any ? NoisePrintCaptured : NoisePrintNone;
        panel_.DrawCaptureLamp(noisePrintState_, !IsAnalysing(Mode()));
    });
}

void TunerView::OnAnalysisError(int32_t code) {
    Post([this, code] { host_.ShowError(ErrorMessage(code), Text(kErrorCaptionText, "ERROR")); });
}

}  // namespace svt
