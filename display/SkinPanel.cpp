/*
 * Builds the panel from a bank of decoded skin images and draws widgets by copying those images
 * into the composite. DrawWidget also records where the mode lever's knob and the level slider's
 * thumb now sit, and every invalidation reaches the host only when one is set.
 */
#include "display/SkinPanel.h"

#include <QPainter>
#include <cmath>

#include "display/NamedRects.h"
#include "display/SkinIds.h"

namespace svt {

SkinPanel::SkinPanel(const SkinImages& images, int syllableStyle, DisplayHost* host)
    : images_(images),
      host_(host),
      composite_(background_),
      modeKnobRect_(ModeKnobRects[LeverOff]),
      levelThumbRects_(InitialLevelThumbRects) {
    // Order matters: the bank must hold image 130 before the background loads it, and the
    // composite resets from the background only afterwards.
    missing_ = bank_.Load(images_, skin::PanelImageIds());
    background_.Load(bank_.Image(skin::kBackground));
    composite_.ResetToBackground();
    glyphs_.ReloadSyllableGlyphs(images_, syllableStyle);
}

void SkinPanel::DrawWidget(WidgetId id, int state, bool invalidate) {
    const Widget& widget = WidgetCatalogue(id);
    if (const WidgetState* images = widget.Find(state)) {
        for (std::size_t i = 0; i < widget.places.size(); ++i) {
            composite_.Copy(bank_.Image(images->imageIds[i]), widget.places[i].at,
                            widget.places[i].copy);
        }
        // The knob and thumb rectangles change only when the state had images to draw.
        if (id == WidgetId::ModeLever) modeKnobRect_ = ModeKnobRects[LeverPositionOfMode(state)];
        if (id == WidgetId::LevelSlider) levelThumbRects_ = LevelThumbRectsAt(state);
    }
    if (invalidate) Invalidate(widget.redraw);
}

void SkinPanel::DrawCalibrationDial(double calibration, bool invalidate) {
    // Example: 0.123 semitones rounds to 12 cents, drawn as plus, 0, 1, 2; the sign follows
    // calibration itself, so -0.001 shows minus 000.
    const double cents = std::floor(100.0 * calibration + 0.5);
    if (std::isfinite(cents) && std::fabs(cents) <= 999.0) {
        const int k = static_cast<int>(std::fabs(cents));
        const QSize cell(10, 10);
        composite_.Copy(bank_.Image(calibration >= 0 ? skin::kCalibPlus : skin::kCalibMinus),
                        {531, 46}, cell);
        composite_.Copy(bank_.Image(skin::kCalibDigit0 + k / 100), {542, 46}, cell);
        composite_.Copy(bank_.Image(skin::kCalibDigit0 + k / 10 % 10), {553, 46}, cell);
        composite_.Copy(bank_.Image(skin::kCalibDigit0 + k % 10), {564, 46}, cell);
    }
    if (invalidate) Invalidate(CalibDigitsRect);
}

void SkinPanel::Paint(QPainter& painter) const {
    painter.drawImage(QPoint(0, 0), composite_.Image());
}

void SkinPanel::ReloadSkinText() {
    bank_.Load(images_, skin::kTextImageIds);
    background_.Load(bank_.Image(skin::kBackground));
    composite_.ResetToBackground();
    InvalidateAll();
    if (redraw_) redraw_();
}

void SkinPanel::ReloadSyllableGlyphs(int syllableStyle) {
    glyphs_.ReloadSyllableGlyphs(images_, syllableStyle);
}

}  // namespace svt
