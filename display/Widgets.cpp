/*
 * Holds the fixed table of the panel's simple widgets, built once and served by id. Each entry
 * pairs its image placements and a repaint rectangle with a list that maps state values to image
 * ids, one per placement in order. Find turns a state value into those ids. WidgetCatalogue hands
 * out entries, and an empty widget for ids outside the table.
 */
#include "display/Widgets.h"

#include "display/NamedRects.h"
#include "display/SkinIds.h"

namespace svt {

// Linear search where the first match wins. Values need not run 0..n (the zoom knob uses 0, 1, 2,
// 4 .. 64), so the list cannot be indexed directly. The returned pointer refers into `states`.
const WidgetState* Widget::Find(int value) const {
    for (const WidgetState& state : states) {
        if (state.value == value) return &state;
    }
    return nullptr;
}

namespace {

using namespace skin;

// Builds a one-placement widget; each state keeps its image id in slot 0 and zeros in the two
// slots that no placement reads.
Widget Single(QPoint at, QSize copy, QRect redraw, std::vector<std::pair<int, int>> table) {
    Widget w{{{at, copy}}, redraw, {}};
    for (auto [value, id] : table) w.states.push_back({value, {id, 0, 0}});
    return w;
}

std::array<Widget, kWidgetCount> BuildCatalogue() {
    std::array<Widget, kWidgetCount> c;
    auto at = [&c](WidgetId id) -> Widget& { return c[static_cast<int>(id)]; };

    at(WidgetId::ModeLever) =
        Single({22, 58}, {24, 70}, ModeSwitchRect,
               {{0, kLeverChromatic}, {1, kLeverManual}, {2, kLeverSound}, {3, kLeverOff}});
    at(WidgetId::CalibrationButtons) = Single({577, 39}, {14, 24}, PanelRect(577, 39, 591, 63),
                                              {{CalibReleased, kCalibReleased},
                                               {CalibUpPressed, kCalibUpPressed},
                                               {CalibDownPressed, kCalibDownPressed}});
    // Three stacked lamps, 12, 13 and 14 rows high from y 164, which fill the 39-row repaint area
    // down to 203. Each state names one image per lamp, in place order.
    at(WidgetId::ViewLamps) = Widget{
        {{{12, 164}, {52, 12}}, {{12, 176}, {52, 13}}, {{12, 189}, {52, 14}}},
        PanelRect(12, 164, 64, 203),
        {{0, {kWaveOn, kFreqOff, kDisplayWave}}, {1, {kWaveOff, kFreqOn, kDisplaySpectrum}}}};
    // The state values are the zoom factors themselves, with 0 meaning automatic; factors 1..64
    // map in turn to images 159..165.
    at(WidgetId::ZoomKnob) = Single({26, 213}, {27, 27}, PanelRect(26, 213, 53, 240),
                                    {{0, kZoomKnobAuto},
                                     {1, 159},
                                     {2, 160},
                                     {4, 161},
                                     {8, 162},
                                     {16, 163},
                                     {32, 164},
                                     {64, 165}});
    at(WidgetId::InstrumentKnob) =
        Single({28, 265}, {21, 21}, InstrumentKnobRect,
               {{0, kInstrumentGeneral}, {1, kInstrumentGuitar}, {2, kInstrumentPiano}});
    at(WidgetId::HalfNoteKnob) =
        Single({539, 91}, {27, 28}, PanelRect(539, 91, 566, 119),
               {{0, kHalfNoteAuto}, {1, kHalfNoteSharp}, {2, kHalfNoteFlat}});
    at(WidgetId::NoiseReductionButton) = Single({603, 107}, {59, 21}, NoiseReductionRect,
                                                {{0, kNoiseReductionOff}, {1, kNoiseReductionOn}});
    at(WidgetId::CaptureButton) = Single({603, 92}, {59, 14}, CaptureNoiseRect,
                                         {{0, kNoisePrintReleased}, {1, kNoisePrintPressed}});
    at(WidgetId::CaptureLamp) = Single({603, 80}, {59, 11}, PanelRect(603, 80, 662, 91),
                                       {{NoisePrintNone, kCaptureLampOff},
                                        {NoisePrintCapturing, kCaptureLampAmber},
                                        {NoisePrintCaptured, kCaptureLampRed}});
    // One state per thumb position, each image offset from kLevelSlider0 by the position.
    std::vector<std::pair<int, int>> slider;
    for (int p = 0; p < kLevelSliderPositions; ++p) slider.push_back({p, kLevelSlider0 + p});
    at(WidgetId::LevelSlider) = Single({622, 189}, {22, 87}, LevelTrackRect, slider);
    at(WidgetId::MicBoostButton) =
        Single({609, 276}, {45, 18}, MicBoostRect, {{0, kMicBoostOff}, {1, kMicBoostOn}});
    at(WidgetId::FlatLamp) = Single({175, 31}, {14, 13}, PanelRect(175, 31, 189, 44),
                                    {{0, kFlatLampOff}, {1, kFlatLampOn}});
    at(WidgetId::InTuneLamp) = Single({211, 31}, {14, 13}, PanelRect(211, 31, 225, 44),
                                      {{0, kInTuneLampOff}, {1, kInTuneLampOn}});
    at(WidgetId::SharpLamp) = Single({247, 31}, {13, 13}, PanelRect(247, 31, 260, 44),
                                     {{0, kSharpLampOff}, {1, kSharpLampOn}});
    at(WidgetId::MicLamp) = Single({613, 167}, {42, 11}, MicLedRect, {{0, kMicOff}, {1, kMicOn}});
    at(WidgetId::LineInLamp) =
        Single({613, 178}, {42, 11}, LineInLedRect, {{0, kLineInOff}, {1, kLineInOn}});
    return c;
}

}  // namespace

// The catalogue is a function-local static, built on the first call; C++ runs its initialisation
// once even when callers arrive concurrently.
const Widget& WidgetCatalogue(WidgetId id) {
    static const std::array<Widget, kWidgetCount> catalogue = BuildCatalogue();
    static const Widget kNone{};
    const int index = static_cast<int>(id);
    // Ids outside 0..kWidgetCount-1, which a cast can produce, get the shared empty widget instead
    // of reading past the array.
    return index >= 0 && index < kWidgetCount ? catalogue[index] : kNone;
}

}  // namespace svt
