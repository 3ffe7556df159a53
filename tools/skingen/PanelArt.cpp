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
    CombineAnd(bg, out.Get(391), {355, 55});
    CombineAnd(bg, out.Get(449), {387, 41});
    QPainter p(&bg);
    auto put = [&](int id, int x, int y) {
        const QImage img = out.Get(id);
        if (!img.isNull()) p.drawImage(QPoint(x, y), img);
    };
    put(486, 432, 43);
    put(474 + 4, 448, 43);
    put(474 + 4, 456, 43);
    put(474 + 0, 464, 43);
    put(484, 472, 43);
    put(474 + 0, 476, 43);
    put(474 + 0, 484, 43);
    put(485, 494, 43);
}

// The background: the plain panel with every control at its default state
// (Off, lamps off, waveform view, automatic zoom, General, automatic
// accidentals, calibration +000, level 0, noise print and boost off).
QImage Background(const QImage& base, const SkinWriter& out, Lang lang) {
    QImage bg = base;
    QPainter p(&bg);
    Place(p, out, lang, 133, geo::kLever);
    Place(p, out, lang, 306, geo::kLampFlat);
    Place(p, out, lang, 308, geo::kLampTune);
    Place(p, out, lang, 310, geo::kLampSharp);
    Place(p, out, lang, 149, geo::kCalibSign);
    for (int x : geo::kCalibDigitX)
        Place(p, out, lang, 139, {{x, geo::kCalibSign.at.y()}, {10, 10}, {10, 10}});
    Place(p, out, lang, 312, geo::kCalibButtons);
    Place(p, out, lang, 155, geo::kWave);
    Place(p, out, lang, 158, geo::kFreq);
    Place(p, out, lang, 153, geo::kDisplay);
    Place(p, out, lang, 166, geo::kZoomKnob);
    Place(p, out, lang, 597, geo::kInstrumentKnob);
    Place(p, out, lang, 171, geo::kHalfNoteKnob);
    Place(p, out, lang, 575, geo::kNoiseReduction);
    Place(p, out, lang, 573, geo::kCaptureButton);
    Place(p, out, lang, 577, geo::kCaptureLamp);
    Place(p, out, lang, 241, geo::kSlider);
    Place(p, out, lang, 174, geo::kMicBoost);
    Place(p, out, lang, 352, geo::kLineInLamp);
    Place(p, out, lang, 354, geo::kMicLamp);
    const QImage keyboard = out.Get(315);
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
        {133, geo::kLever},         {306, geo::kLampFlat},        {308, geo::kLampTune},
        {310, geo::kLampSharp},     {149, geo::kCalibSign},       {312, geo::kCalibButtons},
        {166, geo::kZoomKnob},      {597, geo::kInstrumentKnob},  {348, geo::kInharmLeft},
        {350, geo::kInharmRight}};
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
    out.Put(130, Background(en, out, Lang::En));
    out.PutKo(130, Background(ko, out, Lang::Ko));
    DrawHandCursor(out);
    DrawProgramIcon(out);
}

}  // namespace skingen
