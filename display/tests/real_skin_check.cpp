// The panel over the real resource modules: the English skin compiled into
// the program and the Korean module file from the build tree. Writes PNGs of
// the panel at rest in both languages into the build tree for a look.
#include "display/NamedRects.h"
#include "display/ResourceSkinImages.h"
#include "display/SkinIds.h"
#include "display/SkinPanel.h"
#include "resources/ResourceModule.h"

#include <QDir>
#include <gtest/gtest.h>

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

    ASSERT_TRUE(resources.LoadLanguageModule(QStringLiteral(SVT_BUILD_DIR "/svtunkor.rcc")));
    int redraws = 0;
    panel.SetRedrawHandler([&] { ++redraws; DrawAtRest(panel); });
    panel.ReloadSkinText();
    EXPECT_EQ(redraws, 1);
    const QImage korean = panel.Composite().Image().copy();
    EXPECT_TRUE(panel.SaveComposite(outDir + "/panel-ko.png"));

    // The widgets whose images carry words show the other language.
    const QRect textAreas[] = {
        PanelRect(12, 164, 64, 203),  // WAVE, FREQ, DISPLAY
        NoiseReductionRect, CaptureNoiseRect, MicBoostRect, MicLedRect, LineInLedRect,
    };
    for (const QRect& rect : textAreas) EXPECT_GT(DifferingPixels(english, korean, rect), 0) << rect.x() << "," << rect.y();
    EXPECT_GT(DifferingPixels(english, korean, korean.rect()), 0);

    // Back to English: the first composition again.
    resources.UnloadLanguageModule();
    panel.ReloadSkinText();
    EXPECT_EQ(panel.Composite().Image(), english);
}

}  // namespace
}  // namespace svt
