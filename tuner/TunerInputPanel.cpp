// The recording input panel: binds the MIC and LINE IN indicators, the
// level slider and the boost button to the sound card's mixer, follows the
// mixer's changes and applies the user's choices. Everything here runs on
// the UI thread, the mixer's change callback included.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "tuner/TunerText.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

using namespace mixer;

constexpr int kMuteAdviceText = 61401;
constexpr int kAppTitleText = 57344;
constexpr QRect kInputPanelRect{608, 163, 48, 136};  // (608, 163)-(656, 299)

// The first line of `count` whose type is `type`, or -1.
template <typename TypeOf>
int FirstOfType(int count, uint32_t type, TypeOf typeOf) {
    for (int i = 0; i < count; ++i)
        if (typeOf(i) == static_cast<int32_t>(type)) return i;
    return -1;
}

}  // namespace

void TunerView::CreateAndBindMixer() {
    if (!mixerBackend_) return;
    MixerUi ui;
    ui.showError = [this](const std::string& text) {
        // A card's or server's name may end up in a message: it is shown
        // as plain text, never used as a format.
        host_.ShowError(QString::fromStdString(text), Text(kAppTitleText, "Sonvale Tuner 2.2"));
    };
    ui.chooseDevice = [this](const std::vector<std::string>& names) {
        QStringList list;
        for (const std::string& n : names) list << QString::fromStdString(n);
        return static_cast<uint32_t>(std::max(host_.ChooseMixer(list), 0));
    };
    mixer_ = CreateMixer(mixerBackend_(), std::move(ui), &TunerView::OnMixerChange);
    if (!mixer_) return;

    // Bind: the first speakers and the first recording destination, and in
    // each the first microphone and line source.
    MixerControl& m = *mixer_;
    InputPanel& p = input_;
    const int destinations = m.GetDestinationCount();
    const auto destType = [&](int d) { return m.GetDestinationType(d); };
    p.speakersIndex = FirstOfType(destinations, kDstSpeakers, destType);
    p.recordingIndex = FirstOfType(destinations, kDstWaveIn, destType);
    p.recordingFound = p.recordingIndex >= 0;
    const auto sourceOf = [&](int d, uint32_t type) {
        return FirstOfType(m.GetSourceCount(d), type, [&](int s) { return m.GetSourceType(d, s); });
    };
    if (p.speakersIndex >= 0) {
        p.playMicIndex = sourceOf(p.speakersIndex, kSrcMicrophone);
        p.playMicFound = p.playMicIndex >= 0;
    }
    if (p.recordingFound) {
        p.recMicIndex = sourceOf(p.recordingIndex, kSrcMicrophone);
        p.recMicFound = p.recMicIndex >= 0;
        p.recLineIndex = sourceOf(p.recordingIndex, kSrcLine);
        p.recLineFound = p.recLineIndex >= 0;
    }
    ReadMixerState();
}

void TunerView::ReadMixerState() {
    if (!mixer_) return;
    MixerControl& m = *mixer_;
    InputPanel& p = input_;
    if (p.recordingFound) {
        p.selectedSource = m.GetRecordingSource();
        const double level =
            p.selectedSource >= 0 ? m.GetSourceVolume(p.recordingIndex, p.selectedSource) : -1.0;
        p.levelFraction = level < 0.0 ? 0.0 : level;
        if (p.recMicFound) p.recMicBoost = m.GetSourceBoost(p.recordingIndex, p.recMicIndex);
    }
    if (p.playMicFound) {
        p.playMicBoost = m.GetSourceBoost(p.speakersIndex, p.playMicIndex);
        p.playMicMute = m.GetSourceMute(p.speakersIndex, p.playMicIndex);
    }
}

int TunerView::CurrentLevel() const {
    return static_cast<int>(std::floor(input_.levelFraction * 255.0 + 0.5));
}

void TunerView::RefreshInputPanel() {
    if (!mixer_) return;  // a lost mixer still refreshes: the panel shows nothing selected
    InputPanel& p = input_;
    const bool micBefore = p.micSelected, lineBefore = p.lineSelected;
    if (p.recMicFound) {
        p.micSelected = p.recMicIndex == p.selectedSource;
        panel_.DrawMicLamp(p.micSelected, false);
    }
    if (p.recLineFound) {
        p.lineSelected = p.recLineIndex == p.selectedSource;
        panel_.DrawLineInLamp(p.lineSelected, false);
    }
    // Another input: a noise print taken from the old one no longer fits.
    if (p.micSelected != micBefore || p.lineSelected != lineBefore) ClearNoisePrint(false);

    p.inputLevel = p.recordingFound ? std::clamp(CurrentLevel() / 4, 0, 63) : 0;
    panel_.DrawLevelSlider(p.inputLevel, false);

    const int boost = p.playMicBoost != kSwitchAbsent ? p.playMicBoost : p.recMicBoost;
    p.boost = boost == kSwitchOn;
    panel_.DrawMicBoostButton(p.boost, false);

    if (p.playMicFound && mixer_->IsOpen()) {
        p.playMicMute = mixer_->GetSourceMute(p.speakersIndex, p.playMicIndex);
        if (p.playMicMute == kSwitchOff && !p.adviceGiven) {
            // Marked first: mixer changes handled while the question is open
            // must not ask again.
            p.adviceGiven = true;
            const QString text =
                Text(kMuteAdviceText,
                     "Your microphone output sound may interfere with input sound. Microphone "
                     "muted is recommended.\nDo you want to mute it now?");
            if (host_.AskYesNo(text, QStringLiteral("Sonvale Tuner"))) {
                mixer_->SetSourceMute(p.speakersIndex, p.playMicIndex, 1);
                p.playMicMute = kSwitchOn;
            }
        }
    }
    panel_.Invalidate(kInputPanelRect);
}

void TunerView::SelectMicrophone() {
    SelectInput(input_.recMicFound, input_.recMicIndex);
}

void TunerView::SelectLineIn() {
    SelectInput(input_.recLineFound, input_.recLineIndex);
}

void TunerView::SelectInput(bool found, int source) {
    // A card without that input: nothing changes.
    if (!HasMixer() || !found) return;
    input_.selectedSource = source;
    mixer_->SetRecordingSource(source);
    input_.inputLevel = CurrentLevel() / 4;
    panel_.DrawLevelSlider(input_.inputLevel, false);
    RefreshInputPanel();
}

void TunerView::SetLevel(int value) {
    if (!HasMixer() || !input_.recordingFound || input_.selectedSource < 0) return;
    const double level = std::clamp(value, 0, 255) / 255.0;
    input_.levelFraction = level;
    mixer_->SetSourceVolume(input_.recordingIndex, input_.selectedSource, level);
}

void TunerView::LevelUp() {
    if (!HasMixer() || input_.selectedSource < 0 || input_.inputLevel >= 63) return;
    ++input_.inputLevel;
    SetLevel(4 * input_.inputLevel);
}

void TunerView::LevelDown() {
    if (!HasMixer() || input_.selectedSource < 0 || input_.inputLevel <= 0) return;
    --input_.inputLevel;
    SetLevel(4 * input_.inputLevel);
}

void TunerView::ToggleBoost() {
    if (!HasMixer()) return;
    InputPanel& p = input_;
    p.boost = !p.boost;
    const int state = p.boost ? kSwitchOn : kSwitchOff;
    if (p.playMicBoost != kSwitchAbsent) {
        p.playMicBoost = state;
        mixer_->SetSourceBoost(p.speakersIndex, p.playMicIndex, p.boost);
    } else if (p.recMicBoost != kSwitchAbsent) {
        p.recMicBoost = state;
        mixer_->SetSourceBoost(p.recordingIndex, p.recMicIndex, p.boost);
    }
    panel_.DrawMicBoostButton(p.boost, true);
}

}  // namespace svt
