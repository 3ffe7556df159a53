// The moving parts drawn into the composite: needle colours, trace rows,
// keyboard overlays, the range bar and the stave, checked pixel by pixel
// against a synthetic skin whose every image is distinguishable.
#include <gtest/gtest.h>

#include <array>

#include "display/KeyboardLayout.h"
#include "display/PanelDisplay.h"
#include "display/Pens.h"
#include "display/SkinPanel.h"
#include "display/tests/RecordingHost.h"
#include "display/tests/SyntheticSkin.h"

namespace svt {
namespace {

class PanelDisplayTest : public ::testing::Test {
  protected:
    PanelDisplayTest() : panel_(skin_, 0, &host_), display_(panel_) {}
    QRgb At(int x, int y) const { return panel_.Composite().Pixel(x, y); }
    // Whether the 8 x 22 overlay at the note's place shows `image`.
    bool ShowsOverlay(int note, int image) const {
        const QImage& img = panel_.Image(image);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < std::min(8, img.width()); ++x) {
                if (At(KeyOverlayX(note) + x, kKeyboardY + y) != img.pixel(x, y)) return false;
            }
        }
        return true;
    }

    test::SyntheticSkin skin_;
    test::RecordingHost host_;
    SkinPanel panel_;
    PanelDisplay display_;
};

TEST_F(PanelDisplayTest, NeedleIsBlackWhileLiveAndGreyOtherwise) {
    display_.DrawNeedle(0.0, true, true);
    EXPECT_EQ(At(218, 100), NeedlePitchPen.colour);
    EXPECT_EQ(host_.rects.back(), PanelRect(135, 48, 300, 135));
    display_.DrawNeedle(0.0, false, false);
    EXPECT_EQ(At(218, 100), NeedleNoPitchPen.colour);
    display_.DrawNeedle(0.5, false, false);  // the old needle is cleared first
    EXPECT_EQ(At(218, 100), panel_.Background().Pixel(218, 100));
}

TEST_F(PanelDisplayTest, SilentWaveformIsAFlatLineAtTheZeroRow) {
    std::array<double, 2048> silence{};
    PanelState s;
    s.mode = TuneMode::Chromatic;
    EXPECT_EQ(display_.DrawWaveform(silence.data(), 2048, s, false), 64);
    for (int x = 82; x < 593; x += 37) EXPECT_EQ(At(x, 215), TracePen.colour) << x;
    s.mode = TuneMode::Off;  // nothing but the cleared plot in Off
    EXPECT_EQ(display_.DrawWaveform(silence.data(), 2048, s, false), 0);
    EXPECT_EQ(At(300, 215), panel_.Background().Pixel(300, 215));
}

TEST_F(PanelDisplayTest, KeyboardMarksPerMode) {
    PanelState s;
    s.mode = TuneMode::Chromatic;
    display_.DrawKeyboard(60, 59, s, false);
    EXPECT_TRUE(ShowsOverlay(60, KeyOverlayImage(60, KeyMark::ShadedDot)));
    EXPECT_TRUE(ShowsOverlay(59, KeyOverlayImage(59, KeyMark::Dot)));

    s.mode = TuneMode::Manual;  // assigned 60 with a dot, detected 62 shaded
    display_.DrawKeyboard(60, 62, s, false);
    EXPECT_TRUE(ShowsOverlay(60, KeyOverlayImage(60, KeyMark::Dot)));
    EXPECT_TRUE(ShowsOverlay(62, KeyOverlayImage(62, KeyMark::Shaded)));

    s.mode = TuneMode::Off;  // hover highlights the key under the pointer
    s.pointer = KeyRects(64).lower.center();
    display_.DrawKeyboard(60, 60, s, false);
    EXPECT_TRUE(ShowsOverlay(64, KeyOverlayImage(64, KeyMark::Shaded)));
    EXPECT_TRUE(ShowsOverlay(60, KeyOverlayImage(60, KeyMark::Dot)));
    s.mode = TuneMode::Chromatic;  // but not in Chromatic
    display_.DrawKeyboard(60, 60, s, false);
    EXPECT_FALSE(ShowsOverlay(64, KeyOverlayImage(64, KeyMark::Shaded)));
}

TEST_F(PanelDisplayTest, RangeBarCoversTheRangeAndManualRederivesTheWindow) {
    int low = 23, high = 23;
    display_.DrawNoteRangeBar(true, TuneMode::Chromatic, 60, low, high, false);
    EXPECT_EQ(At(312, 268), RangeBarFillColour);
    EXPECT_EQ(At(309, 268), RangeBarOutlinePen.colour);  // the bar's own outline
    EXPECT_NE(At(320, 268), RangeBarFillColour);
    display_.DrawNoteRangeBar(true, TuneMode::Manual, 108, low, high, false);
    EXPECT_EQ(low, 48);
    EXPECT_EQ(high, 51);
    display_.DrawNoteRangeBar(false, TuneMode::Off, 60, low, high, false);
    EXPECT_EQ(At(312, 268), panel_.Background().Pixel(312, 268));
}

TEST_F(PanelDisplayTest, StaveShowsTheClefAndSwitchesWithHysteresis) {
    PanelState s;  // clef change points C3 (white key 16) and G3 (20)
    s.clefBoundLow = 16;
    s.clefBoundHigh = 20;
    display_.DrawStave(69, s, true);
    EXPECT_EQ(display_.CurrentClef(), Clef::Treble);
    // White is transparent: left of the note images the clef shows as drawn.
    EXPECT_EQ(At(360, 80), panel_.Image(391).pixel(5, 25));
    display_.DrawStave(40, s, false);
    EXPECT_EQ(display_.CurrentClef(), Clef::Bass);
    EXPECT_EQ(At(360, 80), panel_.Image(392).pixel(5, 25));
    EXPECT_EQ(host_.rects.front(), PanelRect(352, 37, 424, 129));
}

}  // namespace
}  // namespace svt
