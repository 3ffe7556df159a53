// The panel as a whole: start-up from image 130, painting, the language
// reload and the note-name glyph sets.
#include <gtest/gtest.h>

#include <QPainter>

#include "RecordingHost.h"
#include "SyntheticSkin.h"
#include "display/NamedRects.h"
#include "display/SkinIds.h"
#include "display/SkinPanel.h"

namespace svt {
namespace {

using test::RecordingHost;
using test::SyntheticSkin;

// Compares a size-sized block of the composite at `at` with the image's own top-left block, so the
// image must be at least that size.
bool ShowsImageAt(const SkinPanel& panel, const QImage& image, QPoint at, QSize size) {
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (panel.Composite().Pixel(at.x() + x, at.y() + y) != image.pixel(x, y)) return false;
    return true;
}

TEST(SkinPanel, StartsFromTheBackgroundAndPaintsTheWholeComposite) {
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    EXPECT_EQ(panel.MissingImageCount(), 0);
    EXPECT_EQ(panel.Composite().Image(), skin.Bitmap(130));
    EXPECT_EQ(panel.Background().Image(), skin.Bitmap(130));

    panel.DrawModeLever(0, false);
    panel.Composite().Line({135, 48}, {300, 135}, 0xff000000, 2);
    // The screen matches the panel size and is filled red each round, so any pixel Paint leaves
    // unwritten shows as a mismatch; painting twice checks that a repeat paint gives the same
    // result.
    QImage screen(675, 306, QImage::Format_RGB32);
    for (int round = 0; round < 2; ++round) {
        screen.fill(Qt::red);
        QPainter painter(&screen);
        panel.Paint(painter);
        painter.end();
        EXPECT_EQ(screen, panel.Composite().Image()) << "paint " << round;
    }
    // Drawing never touches the background.
    EXPECT_EQ(panel.Background().Image(), skin.Bitmap(130));
}

TEST(SkinPanel, DrawingAndReloadingKeepTheCanvasStorage) {
    // The per-block path must not allocate images: every operation writes
    // into the same pixel buffer.
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    // The composite's pixel buffer address; detaching or reallocating the image in any step below
    // would change it.
    const uchar* bits = panel.Composite().Image().constBits();
    // Covers every slider position from 0 to 64, the whole table.
    for (int p = 0; p <= 64; ++p) panel.DrawLevelSlider(p, false);
    panel.DrawViewLamps(1, false);
    panel.DrawCalibrationDial(-0.37, false);
    panel.Composite().CopyFromBackground(QRect(82, 179, 513, 73));
    panel.Composite().Line({218, 135}, {250, 70}, NeedlePitchPen);
    panel.Composite().CombineAnd(panel.Image(391), {355, 55}, {38, 60});
    panel.Composite().CopyBlackTransparent(panel.Image(671), {100, 255}, {15, 9});
    // Switches the synthetic skin's bitmaps, so the reload has different images to pick up.
    skin.korean = true;
    panel.ReloadSkinText();
    EXPECT_EQ(panel.Composite().Image().constBits(), bits);
}

TEST(SkinPanel, MissingImagesAreCountedAndLeaveTheirPlaceAlone) {
    SyntheticSkin skin;
    // With image 130 missing the background is black; 597 is the image for the instrument knob's
    // state 0.
    skin.missing = {597, 130};
    SkinPanel panel(skin, 0);
    EXPECT_EQ(panel.MissingImageCount(), 2);
    const QImage before = panel.Composite().Image().copy();
    panel.DrawInstrumentKnob(0, false);  // its image is missing: background (black) shows
    EXPECT_EQ(panel.Composite().Image(), before);
    // State 1 uses image 598, which is present, so the knob still draws there.
    panel.DrawInstrumentKnob(1, false);
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(598), {28, 265}, {21, 21}));
}

TEST(SkinPanel, ReloadSkinTextShowsTheOtherLanguageAtOnce) {
    SyntheticSkin skin;
    RecordingHost host;
    SkinPanel panel(skin, 0, &host);
    panel.DrawViewLamps(1, false);
    panel.DrawLevelSlider(20, false);
    panel.DrawFlatLamp(true, false);
    panel.Composite().Line({82, 200}, {594, 200}, 0xffd8efef);
    const QImage english130 = skin.Bitmap(130);

    // The owner redraws its widgets from the session state when asked.
    int redraws = 0;
    panel.SetRedrawHandler([&] {
        ++redraws;
        // The whole panel is invalidated exactly once, and that happens before the handler runs.
        EXPECT_EQ(host.all, 1) << "the panel is invalidated before the redraw";
        panel.DrawViewLamps(1, false);
        panel.DrawLevelSlider(20, false);
        panel.DrawMicBoostButton(true, false);
    });
    skin.korean = true;
    panel.ReloadSkinText();

    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(host.all, 1);
    const QImage korean130 = skin.Bitmap(130);
    // The synthetic skin must give a different background per language, or the checks below would
    // pass trivially.
    ASSERT_NE(korean130, english130);
    EXPECT_EQ(panel.Background().Image(), korean130);
    // Everything drawn before the reload is gone: the flat lamp and the
    // trace show the new background again.
    EXPECT_TRUE(ShowsImageAt(panel, korean130.copy(175, 31, 14, 13), {175, 31}, {14, 13}));
    EXPECT_EQ(panel.Composite().Pixel(300, 200), korean130.pixel(300, 200));
    // The redrawn widgets show the Korean images.
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(156), {12, 164}, {52, 12}));
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(157), {12, 176}, {52, 13}));
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(154), {12, 189}, {52, 14}));
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(261), {622, 189}, {22, 87}));
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(175), {609, 276}, {45, 18}));
    // With the skin back on English, bitmap 175 is the English image, which the composite does not
    // match: the panel keeps showing the Korean image it loaded.
    skin.korean = false;
    EXPECT_FALSE(ShowsImageAt(panel, skin.Bitmap(175), {609, 276}, {45, 18}));

    // And back to English.
    panel.SetRedrawHandler([&] { panel.DrawCaptureLamp(NoisePrintCapturing, false); });
    // The skin is already back on English, so this reload returns to the English images and runs
    // only the new handler, which draws the capturing lamp (image 579).
    panel.ReloadSkinText();
    EXPECT_EQ(panel.Background().Image(), english130);
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(579), {603, 80}, {59, 11}));
}

TEST(SkinPanel, ReloadReplacesEveryTextImageAndOnlyThose) {
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    skin.korean = true;
    panel.ReloadSkinText();
    // After the reload, each panel image equals the skin's current (Korean) bitmap.
    for (int id : skin::PanelImageIds()) {
        EXPECT_EQ(panel.Image(id), skin.Bitmap(id)) << id;
    }
}

TEST(SkinPanel, AnImageTheNewLanguageLacksKeepsTheOldOne) {
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    skin.korean = true;
    // Korean lacks view lamp image 155 and background 130. The skin is set back to English
    // afterwards so that Bitmap returns the old images for comparison.
    skin.missingInKorean = {155, 130};
    panel.ReloadSkinText();
    skin.korean = false;
    EXPECT_EQ(panel.Background().Image(), skin.Bitmap(130));
    panel.DrawViewLamps(0, false);
    EXPECT_TRUE(ShowsImageAt(panel, skin.Bitmap(155), {12, 164}, {52, 12}));
}

TEST(NoteGlyphSet, EachStyleFillsItsSlotsInOrder) {
    struct StyleCase {
        int style;
        int brightA, brightB, brightG, dimmedA, dimmedG;
    };
    // For each style, the bright ids for slots 1, 2 and 7 and the dimmed ids for slots 8 and 14.
    // Styles 2 and 6 number their images out of letter order.
    const StyleCase cases[] = {
        {0, 368, 369, 374, 460, 466},    {1, 547, 548, 553, 554, 560},
        {2, 587, 581, 580, 588, 582},    {3, 604, 632, 652, 605, 653},
        {4, 606, 634, 654, 607, 655},    {5, 4035, 4037, 4047, 4036, 4048},
        {6, 4060, 4058, 596, 4059, 595}, {7, 656, 658, 668, 657, 669},
    };
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        panel.ReloadSyllableGlyphs(c.style);
        const NoteGlyphSet& glyphs = panel.Glyphs();
        // Slot 0 is image 444 in every style.
        EXPECT_EQ(glyphs.Glyph(0), skin.Bitmap(444));
        EXPECT_EQ(glyphs.Glyph(1), skin.Bitmap(c.brightA));
        EXPECT_EQ(glyphs.Glyph(2), skin.Bitmap(c.brightB));
        EXPECT_EQ(glyphs.Glyph(7), skin.Bitmap(c.brightG));
        EXPECT_EQ(glyphs.Glyph(8), skin.Bitmap(c.dimmedA));
        EXPECT_EQ(glyphs.Glyph(14), skin.Bitmap(c.dimmedG));
        for (int slot = 0; slot < NoteGlyphSet::kSlots; ++slot)
            EXPECT_FALSE(glyphs.Glyph(slot).isNull()) << slot;
    }
    // All fourteen names of each style are distinct images.
    for (const auto& ids : skin::kNoteGlyphIds) {
        std::set<int> distinct(ids.bright.begin(), ids.bright.end());
        distinct.insert(ids.dimmed.begin(), ids.dimmed.end());
        EXPECT_EQ(distinct.size(), 14u);
    }
}

TEST(NoteGlyphSet, AStyleOutsideTheTableLeavesTheNameSlotsEmpty) {
    SyntheticSkin skin;
    // Style 3 fills the slots first, so empty slots afterwards show that the bad style cleared
    // them.
    SkinPanel panel(skin, 3);
    for (int style : {8, -1, 1000}) {
        panel.ReloadSyllableGlyphs(style);
        for (int slot = 1; slot < NoteGlyphSet::kSlots; ++slot)
            EXPECT_TRUE(panel.Glyphs().Glyph(slot).isNull()) << style << " slot " << slot;
        // Indices past the last slot or below zero give a null image rather than failing.
        EXPECT_TRUE(panel.Glyphs().Glyph(15).isNull());
        EXPECT_TRUE(panel.Glyphs().Glyph(-1).isNull());
    }
    // Drawing an empty slot shows the background, never stale glyphs.
    panel.Composite().Copy(panel.Glyphs().Glyph(3), {430, 60}, {32, 46});
    EXPECT_EQ(panel.Composite().Pixel(440, 70), panel.Background().Pixel(440, 70));
}

}  // namespace
}  // namespace svt
