// Where the panel's controls sit in the 675 x 306 window and how large their
// images are; the places agree with the widget catalogue and hit rectangles.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace skingen::geo {

// A control image: its place in the window, its size and the part of it
// that the widget copies (a few widgets copy one pixel less).
struct Place {
    QPoint at;
    QSize size;
    QSize copy;
    QRect Rect() const { return {at, size}; }
    QRect CopyRect() const { return {at, copy}; }
};

inline constexpr int kPanelW = 675, kPanelH = 306;

inline const Place kLever{{22, 58}, {24, 70}, {24, 70}};
inline const Place kLampFlat{{175, 31}, {14, 13}, {14, 13}};
inline const Place kLampTune{{211, 31}, {14, 13}, {14, 13}};
inline const Place kLampSharp{{247, 31}, {13, 13}, {13, 13}};
inline const Place kCalibSign{{531, 46}, {10, 10}, {10, 10}};
inline constexpr int kCalibDigitX[3] = {542, 553, 564};
inline const Place kCalibButtons{{577, 39}, {15, 25}, {14, 24}};
inline const Place kWave{{12, 164}, {52, 12}, {52, 12}};
inline const Place kFreq{{12, 176}, {52, 13}, {52, 13}};
inline const Place kDisplay{{12, 189}, {52, 14}, {52, 14}};
inline const Place kZoomKnob{{26, 213}, {27, 27}, {27, 27}};
inline const Place kInstrumentKnob{{28, 265}, {22, 22}, {21, 21}};
inline const Place kHalfNoteKnob{{539, 91}, {27, 28}, {27, 28}};
inline const Place kCaptureLamp{{603, 80}, {62, 12}, {59, 11}};
inline const Place kCaptureButton{{603, 92}, {62, 15}, {59, 14}};
inline const Place kNoiseReduction{{603, 107}, {62, 22}, {59, 21}};
inline const Place kSlider{{622, 189}, {22, 87}, {22, 87}};
inline const Place kMicBoost{{609, 276}, {45, 18}, {45, 18}};
inline const Place kMicLamp{{613, 167}, {42, 11}, {42, 11}};
inline const Place kLineInLamp{{613, 178}, {42, 11}, {42, 11}};
inline const Place kInharmLeft{{183, 260}, {11, 12}, {11, 12}};
inline const Place kInharmRight{{194, 260}, {10, 12}, {10, 12}};

// Label rectangles (pointer targets; the words sit inside them).
inline const QRect kModeLabels[4] = {
    QRect(QPoint(46, 64), QPoint(111, 73)), QRect(QPoint(46, 74), QPoint(111, 84)),
    QRect(QPoint(46, 85), QPoint(111, 94)), QRect(QPoint(46, 95), QPoint(111, 104))};
// Zoom labels: automatic, 1, 2, 4, 8, 16, 32, 64.
inline const QRect kZoomLabels[8] = {
    QRect(QPoint(7, 231), QPoint(27, 237)),  QRect(QPoint(18, 222), QPoint(27, 230)),
    QRect(QPoint(18, 215), QPoint(28, 221)), QRect(QPoint(24, 207), QPoint(34, 214)),
    QRect(QPoint(35, 206), QPoint(44, 214)), QRect(QPoint(45, 207), QPoint(54, 214)),
    QRect(QPoint(50, 215), QPoint(61, 221)), QRect(QPoint(50, 222), QPoint(64, 229))};
// Instrument labels: General, Guitar, Piano.
inline const QRect kInstrumentLabels[3] = {QRect(QPoint(4, 258), QPoint(26, 269)),
                                           QRect(QPoint(28, 252), QPoint(48, 263)),
                                           QRect(QPoint(50, 258), QPoint(72, 269))};
// Half-note labels: Auto, sharp, flat.
inline const QRect kHalfNoteLabels[3] = {QRect(QPoint(541, 79), QPoint(562, 91)),
                                         QRect(QPoint(563, 84), QPoint(577, 98)),
                                         QRect(QPoint(526, 84), QPoint(540, 98))};

// Displays.
inline const QRect kGaugeFace(QPoint(135, 48), QPoint(299, 134));
inline const QPointF kPivot(218, 135);
inline const QRect kNotePanel(QPoint(348, 34), QPoint(510, 131));
inline const QRect kStaveArea(QPoint(352, 37), QPoint(423, 128));
inline const QRect kSignalWindow(QPoint(80, 163), QPoint(596, 301));
inline const QRect kPlot(QPoint(82, 179), QPoint(594, 251));
inline const QRect kLowerRow(QPoint(94, 254), QPoint(575, 271));
inline const QPoint kKeyboardAt(102, 274);
inline const QRect kCalibWindow(QPoint(529, 44), QPoint(576, 57));

}  // namespace skingen::geo
