// The panel's named hit rectangles, in window pixels. A rectangle written
// (l, t)-(r, b) holds the points l <= x < r, t <= y < b; QRect's contains()
// agrees with that when it is built with PanelRect().
#pragma once

#include <QRect>
#include <array>

namespace svt {

constexpr QRect PanelRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Lever positions from top to bottom; the mode lever and its labels are
// ordered this way.
enum LeverPosition : int { LeverManual = 0, LeverChromatic = 1, LeverOff = 2, LeverSound = 3 };

// Lever position of a TuneMode value (0 Chromatic, 1 Manual, 2 Sound, 3 Off)
// and back; -1 for a value outside 0..3.
constexpr int LeverPositionOfMode(int tuneMode) {
    constexpr int kPositions[4] = {LeverChromatic, LeverManual, LeverSound, LeverOff};
    return tuneMode >= 0 && tuneMode < 4 ? kPositions[tuneMode] : -1;
}
constexpr int ModeAtLeverPosition(int position) {
    constexpr int kModes[4] = {1, 0, 3, 2};
    return position >= 0 && position < 4 ? kModes[position] : -1;
}

inline constexpr QRect ModeSwitchRect = PanelRect(22, 58, 46, 128);
// Indexed by LeverPosition.
inline constexpr std::array<QRect, 4> ModeLabelRects = {
    PanelRect(46, 64, 112, 74), PanelRect(46, 74, 112, 85), PanelRect(46, 85, 112, 95),
    PanelRect(46, 95, 112, 105)};
// The lever's knob at each position, indexed by LeverPosition; the panel
// keeps the current one (SkinPanel::CurrentModeKnobRect).
inline constexpr std::array<QRect, 4> ModeKnobRects = {
    PanelRect(25, 60, 43, 96), PanelRect(25, 70, 43, 106), PanelRect(25, 80, 43, 115),
    PanelRect(25, 90, 43, 125)};

inline constexpr QRect CalibUpRect = PanelRect(578, 41, 588, 51);
inline constexpr QRect CalibDownRect = PanelRect(578, 51, 588, 61);
inline constexpr QRect CalibDigitsRect = PanelRect(531, 46, 575, 56);

inline constexpr QRect WaveLedRect = PanelRect(12, 164, 64, 176);
inline constexpr QRect FreqLedRect = PanelRect(12, 176, 64, 189);
inline constexpr QRect DisplayButtonRect = PanelRect(12, 189, 64, 203);

// Automatic, then the factors 1, 2, 4, 8, 16, 32, 64.
inline constexpr std::array<QRect, 8> ZoomLabelRects = {
    PanelRect(7, 231, 28, 238),  PanelRect(18, 222, 28, 231), PanelRect(18, 215, 29, 222),
    PanelRect(24, 207, 35, 215), PanelRect(35, 206, 45, 215), PanelRect(45, 207, 55, 215),
    PanelRect(50, 215, 62, 222), PanelRect(50, 222, 65, 230)};
inline constexpr QRect ZoomKnobRect = PanelRect(29, 215, 50, 238);

// General, Guitar, Piano.
inline constexpr std::array<QRect, 3> InstrumentLabelRects = {
    PanelRect(4, 258, 27, 270), PanelRect(28, 252, 49, 264), PanelRect(50, 258, 73, 270)};
inline constexpr QRect InstrumentKnobRect = PanelRect(28, 265, 49, 286);

// Auto, sharp, flat (the half-note style values 0, 1, 2).
inline constexpr std::array<QRect, 3> HalfNoteLabelRects = {
    PanelRect(541, 79, 563, 92), PanelRect(563, 84, 578, 99), PanelRect(526, 84, 541, 99)};
inline constexpr QRect HalfNoteKnobRect = PanelRect(541, 92, 563, 116);

inline constexpr QRect NoiseReductionRect = PanelRect(603, 107, 662, 128);
inline constexpr QRect CaptureNoiseRect = PanelRect(603, 92, 662, 106);
inline constexpr QRect MicBoostRect = PanelRect(609, 276, 654, 294);

inline constexpr QRect LevelTrackRect = PanelRect(622, 189, 644, 276);
// The slider thumb's upper and lower halves at level position p.
constexpr std::array<QRect, 2> LevelThumbRectsAt(int p) {
    return {PanelRect(626, 253 - p, 640, 259 - p), PanelRect(626, 259 - p, 640, 265 - p)};
}
// The thumb before the slider is first drawn.
inline constexpr std::array<QRect, 2> InitialLevelThumbRects = {PanelRect(626, 254, 640, 259),
                                                                PanelRect(626, 259, 640, 264)};

inline constexpr QRect MicLedRect = PanelRect(613, 167, 655, 178);
inline constexpr QRect LineInLedRect = PanelRect(613, 178, 655, 189);

inline constexpr QRect KeyboardRect = PanelRect(102, 274, 569, 295);

inline constexpr QRect InharmShrinkRect = PanelRect(183, 260, 193, 272);
inline constexpr QRect InharmExpandRect = PanelRect(193, 260, 204, 272);

}  // namespace svt
