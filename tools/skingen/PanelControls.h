// The state images of the panel's controls. Each image starts as the part
// of the plain panel (`base`, metal and engraving without controls) under
// the control's place, so a control drawn over the background never shows
// a seam; then the control is drawn on it.
#pragma once

#include <QImage>

#include "PanelText.h"
#include "SkinWriter.h"

namespace skingen {

// Language-neutral controls (drawn from the English base).
void DrawLeverImages(SkinWriter& out, const QImage& base);
void DrawLampImages(SkinWriter& out, const QImage& base);
void DrawCalibrationImages(SkinWriter& out, const QImage& base);
void DrawKnobImages(SkinWriter& out, const QImage& base);
void DrawInharmonicityArrows(SkinWriter& out, const QImage& base);
void DrawRangeMarker(SkinWriter& out);

// Controls with words, drawn once per language.
void DrawViewImages(SkinWriter& out, const QImage& base, const PanelText& t);
void DrawHalfNoteKnobImages(SkinWriter& out, const QImage& base, const PanelText& t);
void DrawNoiseImages(SkinWriter& out, const QImage& base, const PanelText& t);
void DrawInputImages(SkinWriter& out, const QImage& base, const PanelText& t);

}  // namespace skingen
