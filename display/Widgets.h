// The catalogue of the panel's simple widgets: for each, where its images go,
// how much of each image is copied, what it repaints, and which images show
// each state value.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <vector>

namespace svt {

enum class WidgetId {
    ModeLever,             // TuneMode: 0 Chromatic, 1 Manual, 2 Sound, 3 Off
    CalibrationButtons,    // CalibButtonState
    ViewLamps,             // ViewMode: 0 waveform, 1 spectrum (WAVE, FREQ and DISPLAY)
    ZoomKnob,              // zoom setting: 0 automatic, 1, 2, 4, 8, 16, 32, 64
    InstrumentKnob,        // InstrumentMode: 0 General, 1 Guitar, 2 Piano
    HalfNoteKnob,          // HalfNoteStyle: 0 Auto, 1 SharpAlways, 2 FlatAlways
    NoiseReductionButton,  // 0 off, 1 on
    CaptureButton,         // 0 released, 1 pressed
    CaptureLamp,           // NoisePrintState
    LevelSlider,           // thumb position 0..64
    MicBoostButton,        // 0 off, 1 on
    FlatLamp,              // 0 off, 1 on
    InTuneLamp,            // 0 off, 1 on
    SharpLamp,             // 0 off, 1 on
    MicLamp,               // 0 microphone not selected, 1 selected
    LineInLamp,            // 0 line-in not selected, 1 selected
};
inline constexpr int kWidgetCount = 16;

enum CalibButtonState : int { CalibReleased = 0, CalibUpPressed = 1, CalibDownPressed = 2 };
enum NoisePrintState : int { NoisePrintNone = 0, NoisePrintCapturing = 1, NoisePrintCaptured = 2 };

// One image placement: destination point and the top-left part copied.
struct WidgetPlace {
    QPoint at;
    QSize copy;
};

// The images of one state value, one per place.
struct WidgetState {
    int value;
    std::array<int, 3> imageIds;
};

struct Widget {
    std::vector<WidgetPlace> places;
    QRect redraw;
    std::vector<WidgetState> states;

    // The state's images, or none for a value outside the table.
    const WidgetState* Find(int value) const;
};

// The widget's entry; an empty one (no places, no states) for an unknown id.
const Widget& WidgetCatalogue(WidgetId id);

}  // namespace svt
