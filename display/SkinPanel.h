// The skinned panel: both canvases, every skin image decoded once, the
// note-name glyph set, the simple widgets with their draw operations, the
// moving knob and thumb rectangles, painting and the language reload.
//
// Drawing happens only off screen, into the composite; a draw operation with
// its invalidate flag set asks the host to repaint the widget's rectangle,
// and painting copies the whole composite. Window thread only.
#pragma once

#include <QRect>
#include <array>
#include <functional>

#include "display/Canvas.h"
#include "display/DisplayHost.h"
#include "display/NoteGlyphSet.h"
#include "display/SkinImageBank.h"
#include "display/SkinImages.h"
#include "display/Widgets.h"

class QPainter;

namespace svt {

class SkinPanel {
  public:
    // Loads every panel image from `images` (kept by reference; it must
    // outlive the panel), fills both canvases with image 130 and loads the
    // glyphs of `syllableStyle`.
    SkinPanel(const SkinImages& images, int syllableStyle, DisplayHost* host = nullptr);
    SkinPanel(const SkinPanel&) = delete;
    SkinPanel& operator=(const SkinPanel&) = delete;

    void SetHost(DisplayHost* host) { host_ = host; }
    // Runs at the end of ReloadSkinText: the owner redraws the widgets from
    // its state (without invalidating) and updates the dynamic display.
    void SetRedrawHandler(std::function<void()> handler) { redraw_ = std::move(handler); }

    CompositeCanvas& Composite() { return composite_; }
    const CompositeCanvas& Composite() const { return composite_; }
    const BackgroundCanvas& Background() const { return background_; }
    // A skin image by identifier (null when the skin lacks it).
    const QImage& Image(int id) const { return bank_.Image(id); }
    const NoteGlyphSet& Glyphs() const { return glyphs_; }
    // Number of panel images that no module provided at construction.
    int MissingImageCount() const { return missing_; }

    // Shows `state`'s images of the widget; a state outside its table draws
    // nothing. With `invalidate` the widget's redraw rectangle is repainted
    // either way.
    void DrawWidget(WidgetId widget, int state, bool invalidate);

    void DrawModeLever(int tuneMode, bool invalidate) {
        DrawWidget(WidgetId::ModeLever, tuneMode, invalidate);
    }
    void DrawCalibrationButtons(int state, bool invalidate) {
        DrawWidget(WidgetId::CalibrationButtons, state, invalidate);
    }
    void DrawViewLamps(int viewMode, bool invalidate) {
        DrawWidget(WidgetId::ViewLamps, viewMode, invalidate);
    }
    void DrawZoomKnob(int zoom, bool invalidate) {
        DrawWidget(WidgetId::ZoomKnob, zoom, invalidate);
    }
    void DrawInstrumentKnob(int instrument, bool invalidate) {
        DrawWidget(WidgetId::InstrumentKnob, instrument, invalidate);
    }
    void DrawHalfNoteKnob(int halfNoteStyle, bool invalidate) {
        DrawWidget(WidgetId::HalfNoteKnob, halfNoteStyle, invalidate);
    }
    void DrawNoiseReductionButton(bool on, bool invalidate) {
        DrawWidget(WidgetId::NoiseReductionButton, on, invalidate);
    }
    void DrawCaptureButton(bool pressed, bool invalidate) {
        DrawWidget(WidgetId::CaptureButton, pressed, invalidate);
    }
    void DrawCaptureLamp(int noisePrintState, bool invalidate) {
        DrawWidget(WidgetId::CaptureLamp, noisePrintState, invalidate);
    }
    void DrawLevelSlider(int position, bool invalidate) {
        DrawWidget(WidgetId::LevelSlider, position, invalidate);
    }
    void DrawMicBoostButton(bool on, bool invalidate) {
        DrawWidget(WidgetId::MicBoostButton, on, invalidate);
    }
    void DrawFlatLamp(bool on, bool invalidate) { DrawWidget(WidgetId::FlatLamp, on, invalidate); }
    void DrawInTuneLamp(bool on, bool invalidate) {
        DrawWidget(WidgetId::InTuneLamp, on, invalidate);
    }
    void DrawSharpLamp(bool on, bool invalidate) {
        DrawWidget(WidgetId::SharpLamp, on, invalidate);
    }
    void DrawMicLamp(bool selected, bool invalidate) {
        DrawWidget(WidgetId::MicLamp, selected, invalidate);
    }
    void DrawLineInLamp(bool selected, bool invalidate) {
        DrawWidget(WidgetId::LineInLamp, selected, invalidate);
    }

    // The calibration dial: sign and three digits of the offset in cents,
    // rounded (+000 at the standard pitch). An offset that is not a finite
    // number or needs more than three digits draws nothing.
    void DrawCalibrationDial(double calibration, bool invalidate);

    // The mode lever's knob rectangle, at the position last drawn (Off
    // before the first draw).
    const QRect& CurrentModeKnobRect() const { return modeKnobRect_; }
    // The slider thumb's upper and lower halves, at the position last drawn.
    const std::array<QRect, 2>& LevelThumbRects() const { return levelThumbRects_; }

    // Copies the whole composite to the window at (0, 0).
    void Paint(QPainter& painter) const;
    // Writes the composite as a PNG file; false when it cannot.
    bool SaveComposite(const QString& path) const { return composite_.SaveAsPng(path); }

    // After a language switch: reloads every image that carries words from
    // the current language module, restarts both canvases from the new
    // background (discarding all drawing), invalidates the whole panel and
    // runs the redraw handler.
    void ReloadSkinText();
    // After a syllable-style change: loads that style's glyph set.
    void ReloadSyllableGlyphs(int syllableStyle);

    void Invalidate(const QRect& rect) {
        if (host_) host_->Invalidate(rect);
    }
    void InvalidateAll() {
        if (host_) host_->InvalidateAll();
    }

  private:
    const SkinImages& images_;
    DisplayHost* host_;
    std::function<void()> redraw_;
    SkinImageBank bank_;
    BackgroundCanvas background_;
    CompositeCanvas composite_;
    NoteGlyphSet glyphs_;
    int missing_ = 0;
    QRect modeKnobRect_;
    std::array<QRect, 2> levelThumbRects_;
};

}  // namespace svt
