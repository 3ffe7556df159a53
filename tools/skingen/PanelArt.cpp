// The panel art: the background 130 with every control at rest, and the
// state images of levers, knobs, lamps, buttons and the level slider, in
// English and Korean where they carry words.
#include <QPainter>

#include "Art.h"
#include "Common.h"
#include "PanelBase.h"
#include "PanelControls.h"
#include "PanelDraw.h"
#include "PanelGeometry.h"
#include "PanelIcons.h"

namespace skingen {

namespace {

// Copies the top-left `copy` part of image `id` to `at`, as a widget does.
void Place(QPainter& p, const SkinWriter& out, Lang lang, int id, const geo::Place& place) {
    const QImage img = out.Get(id, lang);
    if (!img.isNull()) p.drawImage(place.at, img, QRect(QPoint(0, 0), place.copy));
}

// Combines `img` at `at` with a bitwise AND of colours (white is
// transparent), as the stave is drawn.
void CombineAnd(QImage& dst, const QImage& img, QPoint at) {
    if (img.isNull()) return;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QPoint d = at + QPoint(x, y);
            if (!dst.rect().contains(d)) continue;
            dst.setPixel(d, (dst.pixel(d) & img.pixel(x, y)) | 0xFF000000);
        }
}

void DrawNotePanelAtRest(QImage& bg, const SkinWriter& out) {
    // Empty stave with the treble clef, and the reference row A4 440.00Hz.
    CombineAnd(bg, out.Get(skin::kTrebleClef), {355, 55});
    CombineAnd(bg, out.Get(skin::kStaveEmpty), {387, 41});
    QPainter p(&bg);
    auto put = [&](int id, int x, int y) {
        const QImage img = out.Get(id);
        if (!img.isNull()) p.drawImage(QPoint(x, y), img);
    };
    put(skin::kPanelA4, 432, 43);
    put(skin::kPanelDigitGrey0 + 4, 448, 43);
    put(skin::kPanelDigitGrey0 + 4, 456, 43);
    put(skin::kPanelDigitGrey0 + 0, 464, 43);
    put(skin::kPanelPointGrey, 472, 43);
    put(skin::kPanelDigitGrey0 + 0, 476, 43);
    put(skin::kPanelDigitGrey0 + 0, 484, 43);
    put(skin::kPanelHzGrey, 494, 43);
}

// The background: the plain panel with every control at its default state
// (Off, lamps off, waveform view, automatic zoom, General, automatic
// accidentals, calibration +000, level 0, noise print and boost off).
QImage Background(const QImage& base, const SkinWriter& out, Lang lang) {
    QImage bg = base;
    QPainter p(&bg);
    Place(p, out, lang, skin::kLeverOff, geo::kLever);
    Place(p, out, lang, skin::kFlatLampOff, geo::kLampFlat);
    Place(p, out, lang, skin::kInTuneLampOff, geo::kLampTune);
    Place(p, out, lang, skin::kSharpLampOff, geo::kLampSharp);
    Place(p, out, lang, skin::kCalibPlus, geo::kCalibSign);
    for (int x : geo::kCalibDigitX)
        Place(p, out, lang, skin::kCalibDigit0, {{x, geo::kCalibSign.at.y()}, {10, 10}, {10, 10}});
    Place(p, out, lang, skin::kCalibReleased, geo::kCalibButtons);
    Place(p, out, lang, skin::kWaveOn, geo::kWave);
    Place(p, out, lang, skin::kFreqOff, geo::kFreq);
    Place(p, out, lang, skin::kDisplayWave, geo::kDisplay);
    Place(p, out, lang, skin::kZoomKnobAuto, geo::kZoomKnob);
    Place(p, out, lang, skin::kInstrumentGeneral, geo::kInstrumentKnob);
    Place(p, out, lang, skin::kHalfNoteAuto, geo::kHalfNoteKnob);
    Place(p, out, lang, skin::kNoiseReductionOff, geo::kNoiseReduction);
    Place(p, out, lang, skin::kNoisePrintReleased, geo::kCaptureButton);
    Place(p, out, lang, skin::kCaptureLampOff, geo::kCaptureLamp);
    Place(p, out, lang, skin::kLevelSlider0, geo::kSlider);
    Place(p, out, lang, skin::kMicBoostOff, geo::kMicBoost);
    Place(p, out, lang, skin::kLineInOff, geo::kLineInLamp);
    Place(p, out, lang, skin::kMicOff, geo::kMicLamp);
    const QImage keyboard = out.Get(skin::kKeyboard);
    if (!keyboard.isNull()) p.drawImage(geo::kKeyboardAt, keyboard);
    p.end();
    DrawNotePanelAtRest(bg, out);
    return bg;
}

// Language-neutral control images are cut from the English panel; the
// Korean panel must look the same under them, or the Korean background
// would show English fragments there.
void CheckNeutralAreas(const QImage& en, const QImage& ko) {
    const std::pair<int, geo::Place> neutral[] = {
        {skin::kLeverOff, geo::kLever},         {skin::kFlatLampOff, geo::kLampFlat},
        {skin::kInTuneLampOff, geo::kLampTune}, {skin::kSharpLampOff, geo::kLampSharp},
        {skin::kCalibPlus, geo::kCalibSign},    {skin::kCalibReleased, geo::kCalibButtons},
        {skin::kZoomKnobAuto, geo::kZoomKnob},  {skin::kInstrumentGeneral, geo::kInstrumentKnob},
        {skin::kArrowLeft, geo::kInharmLeft},   {skin::kArrowRight, geo::kInharmRight}};
    for (const auto& [id, place] : neutral)
        if (Crop(en, place.Rect()) != Crop(ko, place.Rect()))
            qFatal("skingen: the panels differ under language-neutral image %d", id);
}

}  // namespace

void DrawPanelImages(SkinWriter& out) {
    const QImage en = DrawPanelBase(EnglishText());
    const QImage ko = DrawPanelBase(KoreanText());
    CheckNeutralAreas(en, ko);
    DrawLeverImages(out, en);
    DrawLampImages(out, en);
    DrawCalibrationImages(out, en);
    DrawKnobImages(out, en);
    DrawInharmonicityArrows(out, en);
    DrawRangeMarker(out);
    for (const auto& [base, text] : {std::pair{&en, &EnglishText()}, {&ko, &KoreanText()}}) {
        DrawViewImages(out, *base, *text);
        DrawHalfNoteKnobImages(out, *base, *text);
        DrawNoiseImages(out, *base, *text);
        DrawInputImages(out, *base, *text);
    }
    out.Put(skin::kBackground, Background(en, out, Lang::En));
    out.PutKo(skin::kBackground, Background(ko, out, Lang::Ko));
    DrawHandCursor(out);
    DrawProgramIcon(out);
}

}  // namespace skingen
