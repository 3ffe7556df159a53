// The panel over the real resource modules: the English skin compiled into
// the program and the Korean module file from the build tree. Writes PNGs of
// the panel at rest in both languages into the build tree for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "display/NamedRects.h"
#include "display/ResourceSkinImages.h"
#include "display/SkinIds.h"
#include "display/SkinPanel.h"
#include "resources/ResourceModule.h"

namespace svt {
namespace {

// The widgets in the order the window draws them when it is created, in a
// typical state: Off, standard pitch, waveform view, automatic zoom,
// General, Auto half notes, boost off, microphone selected.
void DrawAtRest(SkinPanel& panel) {
    panel.DrawModeLever(3, false);
    panel.DrawCalibrationDial(0.0, false);
    panel.DrawCalibrationButtons(CalibReleased, false);
    panel.DrawViewLamps(0, false);
    panel.DrawZoomKnob(0, false);
    panel.DrawInstrumentKnob(0, false);
    panel.DrawHalfNoteKnob(0, false);
    panel.DrawMicBoostButton(false, false);
    panel.DrawLevelSlider(40, false);
    panel.DrawLineInLamp(false, false);
    panel.DrawMicLamp(true, false);
    panel.DrawNoiseReductionButton(false, false);
    panel.DrawCaptureButton(false, false);
}

// A tuning moment drawn with the primitives the dynamic display uses: A4 in
// tune in Chromatic mode, spectrum view.
void DrawInTuneA4(SkinPanel& panel) {
    panel.DrawModeLever(0, false);
    panel.DrawViewLamps(1, false);
    panel.DrawInTuneLamp(true, false);
    CompositeCanvas& canvas = panel.Composite();
    canvas.CopyFromBackground(PanelRect(135, 48, 300, 135));
    canvas.Line({218, 65}, {218, 123}, NeedlePitchPen);
    canvas.FillRect(PanelRect(352, 37, 424, 129), 0xffffffff);
    canvas.CombineAnd(panel.Image(skin::kTrebleClef), {355, 55}, {38, 60});
    canvas.CombineAnd(panel.Image(skin::kStaveNatural1 + 7), {387, 41},
                      {36, 88});  // A4: position 8
    canvas.Copy(panel.Glyphs().Glyph(1), {430, 60}, {32, 46});
    canvas.Copy(panel.Image(kAccidentalImageIds[1]), {464, 60}, {16, 46});
    canvas.Copy(panel.Image(kOctaveImageIds[4]), {487, 85}, {14, 20});
    canvas.Copy(panel.Image(skin::kKeyboard), {102, 274}, {467, 25});
    canvas.Copy(panel.Image(323), {102 + 9 * 28, 274},
                {8, 22});  // A4 is white key 28, shaded with dot
    for (int x = 82; x < 594; x += 4) {
        const int y = 215 + int(30 * std::sin(x / 9.0));
        canvas.Line({x, y}, {x + 4, 215 + int(30 * std::sin((x + 4) / 9.0))}, TracePen);
    }
}

int DifferingPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(RealSkin, PanelComposesInEnglishAndKorean) {
    ResourceModule& resources = ResourceModule::Instance();
    resources.UnloadLanguageModule();
    ResourceSkinImages images;
    SkinPanel panel(images, 0);
    EXPECT_EQ(panel.MissingImageCount(), 0);
    ASSERT_EQ(panel.Background().Image().size(), QSize(675, 306));
    DrawAtRest(panel);
    const QImage english = panel.Composite().Image().copy();
    const QString outDir = QStringLiteral(SVT_BUILD_DIR "/display-shots");
    QDir().mkpath(outDir);
    EXPECT_TRUE(panel.SaveComposite(outDir + "/panel-en.png"));

    // A typical tuning state, for a look at how the primitives combine.
    DrawInTuneA4(panel);
    EXPECT_EQ(panel.Composite().Pixel(218, 100), 0xff000000u);
    EXPECT_TRUE(panel.SaveComposite(outDir + "/panel-en-in-tune.png"));
    panel.Composite().ResetToBackground();
    DrawAtRest(panel);
    ASSERT_EQ(panel.Composite().Image(), english);

    ASSERT_TRUE(resources.LoadLanguageModule(QStringLiteral(SVT_BUILD_DIR "/svtunkor.rcc")));
    int redraws = 0;
    panel.SetRedrawHandler([&] {
        ++redraws;
        DrawAtRest(panel);
    });
    panel.ReloadSkinText();
    EXPECT_EQ(redraws, 1);
    const QImage korean = panel.Composite().Image().copy();
    EXPECT_TRUE(panel.SaveComposite(outDir + "/panel-ko.png"));

    // The widgets whose images carry words show the other language.
    const QRect textAreas[] = {
        PanelRect(12, 164, 64, 203),  // WAVE, FREQ, DISPLAY
        NoiseReductionRect,          CaptureNoiseRect, MicBoostRect, MicLedRect, LineInLedRect,
    };
    for (const QRect& rect : textAreas)
        EXPECT_GT(DifferingPixels(english, korean, rect), 0) << rect.x() << "," << rect.y();
    EXPECT_GT(DifferingPixels(english, korean, korean.rect()), 0);

    // Back to English: the first composition again.
    resources.UnloadLanguageModule();
    panel.ReloadSkinText();
    EXPECT_EQ(panel.Composite().Image(), english);
}

}  // namespace
}  // namespace svt
