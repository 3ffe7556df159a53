// Each widget shows its state's image at its place, copies only its copy
// size, repaints its redraw rectangle, and ignores states outside its table.
#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "SyntheticSkin.h"
#include "display/NamedRects.h"
#include "display/SkinPanel.h"

namespace svt {
namespace {

using test::RecordingHost;
using test::SyntheticSkin;

// One expected copy: the image id, the panel point of its top-left corner, and the size copied
// from the image's top-left, which may be smaller than the image.
struct Part {
    int imageId;
    QPoint at;
    QSize copy;
};

// One widget state: a trace name, the state passed to DrawWidget, the copies it must make and the
// single rectangle it must repaint.
struct WidgetCase {
    const char* name;
    WidgetId widget;
    int state;
    std::vector<Part> parts;
    QRect redraw;  // (l, t)-(r, b) as PanelRect
};

// The table of widget states checked by the first test. The view lamps are the only widget that
// copies several images: three strips 12, 13 and 14 rows high, stacked from y 164 to 203.
std::vector<WidgetCase> Cases() {
    // Each redraw corner is the copy's corner plus its size: the lever copies 24 x 70 at (22, 58),
    // giving right 46 and bottom 128.
    const QRect lever = PanelRect(22, 58, 46, 128), view = PanelRect(12, 164, 64, 203);
    const QRect zoom = PanelRect(26, 213, 53, 240), calib = PanelRect(577, 39, 591, 63);
    const QRect instrument = PanelRect(28, 265, 49, 286), half = PanelRect(539, 91, 566, 119);
    // Slider position p shows image 241 + p, so positions 0 to 64 span images 241 to 305.
    const QRect slider = PanelRect(622, 189, 644, 276);
    // Image ids do not follow state order. The lever maps Chromatic, Manual, Sound and Off to 131,
    // 132, 134 and 133, and the capture lamp maps none, capturing and captured to 577, 579 and
    // 578.
    std::vector<WidgetCase> c = {
        {"lever Chromatic", WidgetId::ModeLever, 0, {{131, {22, 58}, {24, 70}}}, lever},
        {"lever Manual", WidgetId::ModeLever, 1, {{132, {22, 58}, {24, 70}}}, lever},
        {"lever Sound", WidgetId::ModeLever, 2, {{134, {22, 58}, {24, 70}}}, lever},
        {"lever Off", WidgetId::ModeLever, 3, {{133, {22, 58}, {24, 70}}}, lever},
        {"calib released", WidgetId::CalibrationButtons, 0, {{312, {577, 39}, {14, 24}}}, calib},
        {"calib up", WidgetId::CalibrationButtons, 1, {{313, {577, 39}, {14, 24}}}, calib},
        {"calib down", WidgetId::CalibrationButtons, 2, {{314, {577, 39}, {14, 24}}}, calib},
        {"view waveform",
         WidgetId::ViewLamps,
         0,
         {{155, {12, 164}, {52, 12}}, {158, {12, 176}, {52, 13}}, {153, {12, 189}, {52, 14}}},
         view},
        {"view spectrum",
         WidgetId::ViewLamps,
         1,
         {{156, {12, 164}, {52, 12}}, {157, {12, 176}, {52, 13}}, {154, {12, 189}, {52, 14}}},
         view},
        {"zoom auto", WidgetId::ZoomKnob, 0, {{166, {26, 213}, {27, 27}}}, zoom},
        {"instrument General",
         WidgetId::InstrumentKnob,
         0,
         {{597, {28, 265}, {21, 21}}},
         instrument},
        {"instrument Guitar",
         WidgetId::InstrumentKnob,
         1,
         {{598, {28, 265}, {21, 21}}},
         instrument},
        {"instrument Piano", WidgetId::InstrumentKnob, 2, {{599, {28, 265}, {21, 21}}}, instrument},
        {"half-note Auto", WidgetId::HalfNoteKnob, 0, {{171, {539, 91}, {27, 28}}}, half},
        {"half-note sharp", WidgetId::HalfNoteKnob, 1, {{172, {539, 91}, {27, 28}}}, half},
        {"half-note flat", WidgetId::HalfNoteKnob, 2, {{173, {539, 91}, {27, 28}}}, half},
        {"noise reduction off",
         WidgetId::NoiseReductionButton,
         0,
         {{575, {603, 107}, {59, 21}}},
         PanelRect(603, 107, 662, 128)},
        {"noise reduction on",
         WidgetId::NoiseReductionButton,
         1,
         {{576, {603, 107}, {59, 21}}},
         PanelRect(603, 107, 662, 128)},
        {"capture released",
         WidgetId::CaptureButton,
         0,
         {{573, {603, 92}, {59, 14}}},
         PanelRect(603, 92, 662, 106)},
        {"capture pressed",
         WidgetId::CaptureButton,
         1,
         {{574, {603, 92}, {59, 14}}},
         PanelRect(603, 92, 662, 106)},
        {"capture lamp none",
         WidgetId::CaptureLamp,
         0,
         {{577, {603, 80}, {59, 11}}},
         PanelRect(603, 80, 662, 91)},
        {"capture lamp capturing",
         WidgetId::CaptureLamp,
         1,
         {{579, {603, 80}, {59, 11}}},
         PanelRect(603, 80, 662, 91)},
        {"capture lamp captured",
         WidgetId::CaptureLamp,
         2,
         {{578, {603, 80}, {59, 11}}},
         PanelRect(603, 80, 662, 91)},
        {"slider 0", WidgetId::LevelSlider, 0, {{241, {622, 189}, {22, 87}}}, slider},
        {"slider 1", WidgetId::LevelSlider, 1, {{242, {622, 189}, {22, 87}}}, slider},
        {"slider 63", WidgetId::LevelSlider, 63, {{304, {622, 189}, {22, 87}}}, slider},
        {"slider 64", WidgetId::LevelSlider, 64, {{305, {622, 189}, {22, 87}}}, slider},
        {"boost off",
         WidgetId::MicBoostButton,
         0,
         {{174, {609, 276}, {45, 18}}},
         PanelRect(609, 276, 654, 294)},
        {"boost on",
         WidgetId::MicBoostButton,
         1,
         {{175, {609, 276}, {45, 18}}},
         PanelRect(609, 276, 654, 294)},
        {"flat off",
         WidgetId::FlatLamp,
         0,
         {{306, {175, 31}, {14, 13}}},
         PanelRect(175, 31, 189, 44)},
        {"flat on",
         WidgetId::FlatLamp,
         1,
         {{307, {175, 31}, {14, 13}}},
         PanelRect(175, 31, 189, 44)},
        {"in-tune off",
         WidgetId::InTuneLamp,
         0,
         {{308, {211, 31}, {14, 13}}},
         PanelRect(211, 31, 225, 44)},
        {"in-tune on",
         WidgetId::InTuneLamp,
         1,
         {{309, {211, 31}, {14, 13}}},
         PanelRect(211, 31, 225, 44)},
        {"sharp off",
         WidgetId::SharpLamp,
         0,
         {{310, {247, 31}, {13, 13}}},
         PanelRect(247, 31, 260, 44)},
        {"sharp on",
         WidgetId::SharpLamp,
         1,
         {{311, {247, 31}, {13, 13}}},
         PanelRect(247, 31, 260, 44)},
        {"mic off",
         WidgetId::MicLamp,
         0,
         {{354, {613, 167}, {42, 11}}},
         PanelRect(613, 167, 655, 178)},
        {"mic on",
         WidgetId::MicLamp,
         1,
         {{355, {613, 167}, {42, 11}}},
         PanelRect(613, 167, 655, 178)},
        {"line-in off",
         WidgetId::LineInLamp,
         0,
         {{352, {613, 178}, {42, 11}}},
         PanelRect(613, 178, 655, 189)},
        {"line-in on",
         WidgetId::LineInLamp,
         1,
         {{353, {613, 178}, {42, 11}}},
         PanelRect(613, 178, 655, 189)},
    };
    // Zoom states other than 0 are the factor itself, not an index. Factor 1 shows image 159 and
    // factor 64 shows 165, while 0 (automatic) shows 166, so values such as 3 are outside the
    // table.
    const int zooms[] = {1, 2, 4, 8, 16, 32, 64};
    for (int i = 0; i < 7; ++i) {
        c.push_back(
            {"zoom factor", WidgetId::ZoomKnob, zooms[i], {{159 + i, {26, 213}, {27, 27}}}, zoom});
    }
    return c;
}

TEST(Widgets, EachStateCopiesItsImageAtItsPlaceAndRepaintsItsRectangle) {
    SyntheticSkin skin;
    for (const WidgetCase& c : Cases()) {
        SCOPED_TRACE(testing::Message() << c.name << " state " << c.state);
        // Each case gets a new panel and host, so only this draw's repaint is recorded, starting
        // from the bare background.
        RecordingHost host;
        SkinPanel panel(skin, 0, &host);
        const QImage before = panel.Composite().Image();
        panel.DrawWidget(c.widget, c.state, true);
        const QImage& after = panel.Composite().Image();

        // The union of the copied rectangles. QRect's |= gives their bounding rectangle, so pixels
        // lying between separate parts would also count as covered.
        QRect covered;
        for (const Part& part : c.parts) {
            const QImage image = skin.Bitmap(part.imageId);
            const QRect rect(part.at, part.copy);
            covered |= rect;
            // The copy comes from the image's top-left corner, pixel for pixel.
            for (int y = 0; y < part.copy.height(); ++y)
                for (int x = 0; x < part.copy.width(); ++x)
                    ASSERT_EQ(after.pixel(part.at + QPoint(x, y)), image.pixel(x, y))
                        << "at " << x << "," << y;
        }
        // Nothing outside the copied parts changed (catches a copy size
        // that takes the image's full width or height).
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (!covered.contains(x, y)) {
                    ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
                }
            }
        }

        // Exactly one rectangle is repainted and the whole panel never is, even for the view
        // lamps' three copies.
        ASSERT_EQ(host.rects.size(), 1u);
        EXPECT_EQ(host.rects[0], c.redraw);
        EXPECT_EQ(host.all, 0);
    }
}

TEST(Widgets, WithoutTheFlagNothingIsRepainted) {
    SyntheticSkin skin;
    RecordingHost host;
    SkinPanel panel(skin, 0, &host);
    panel.DrawLevelSlider(10, false);
    panel.DrawModeLever(1, false);
    // Even the calibration dial, which repaints CalibDigitsRect when asked, records nothing when
    // the flag is false.
    panel.DrawCalibrationDial(0.0, false);
    EXPECT_TRUE(host.rects.empty());
    EXPECT_EQ(host.all, 0);
}

TEST(Widgets, StatesOutsideTheTableDrawNothingButStillRepaint) {
    struct OutOfTable {
        WidgetId widget;
        int state;
    };
    const OutOfTable cases[] = {
        {WidgetId::ZoomKnob, 3},      {WidgetId::ZoomKnob, -1},
        {WidgetId::ZoomKnob, 128},    {WidgetId::ModeLever, 4},
        {WidgetId::ModeLever, -1},    {WidgetId::ViewLamps, 2},
        {WidgetId::LevelSlider, 65},  {WidgetId::LevelSlider, -1},
        {WidgetId::CaptureLamp, 3},   {WidgetId::InstrumentKnob, 3},
        {WidgetId::HalfNoteKnob, -1}, {WidgetId::CalibrationButtons, 3},
        {WidgetId::FlatLamp, 2},
    };
    SyntheticSkin skin;
    RecordingHost host;
    SkinPanel panel(skin, 0, &host);
    // Show a state first: an out-of-table value must leave it in place.
    for (const OutOfTable& c : cases) panel.DrawWidget(c.widget, 1, false);
    // State 1 is valid in every listed table (zoom factor 1 is image 159), so each widget has an
    // image to preserve; the zoom knob is listed, and drawn, three times.
    for (const OutOfTable& c : cases) {
        SCOPED_TRACE(testing::Message() << "widget " << int(c.widget) << " state " << c.state);
        const QImage before = panel.Composite().Image().copy();
        host.rects.clear();
        // The bad state leaves the shown image in place, yet the widget's catalogue redraw
        // rectangle is still repainted once.
        panel.DrawWidget(c.widget, c.state, true);
        EXPECT_EQ(panel.Composite().Image(), before);
        ASSERT_EQ(host.rects.size(), 1u);
        EXPECT_EQ(host.rects[0], WidgetCatalogue(c.widget).redraw);
    }
}

TEST(Widgets, LeverMovesTheModeKnobRectangle) {
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    EXPECT_EQ(panel.CurrentModeKnobRect(), PanelRect(25, 80, 43, 115));  // Off at start
    // The rectangle tops are 70, 60, 90 and 80 for the four modes. The Chromatic and Manual
    // rectangles are one row taller than those for Sound and Off.
    const std::pair<int, QRect> cases[] = {
        {0, PanelRect(25, 70, 43, 106)},  // Chromatic
        {1, PanelRect(25, 60, 43, 96)},   // Manual
        {2, PanelRect(25, 90, 43, 125)},  // Sound
        {3, PanelRect(25, 80, 43, 115)},  // Off
    };
    for (auto [mode, rect] : cases) {
        panel.DrawModeLever(mode, false);
        EXPECT_EQ(panel.CurrentModeKnobRect(), rect) << "mode " << mode;
    }
    panel.DrawModeLever(2, false);
    // 7 is outside the lever's table, so the rectangle from Sound stays.
    panel.DrawModeLever(7, false);
    EXPECT_EQ(panel.CurrentModeKnobRect(), PanelRect(25, 90, 43, 125));
}

TEST(Widgets, SliderMovesTheThumbRectangles) {
    SyntheticSkin skin;
    SkinPanel panel(skin, 0);
    // These start rectangles differ from those of position 0 (254 vs 253 and 264 vs 265), so
    // drawing position 0 still moves them.
    EXPECT_EQ(panel.LevelThumbRects()[0], PanelRect(626, 254, 640, 259));
    EXPECT_EQ(panel.LevelThumbRects()[1], PanelRect(626, 259, 640, 264));
    for (int p : {0, 17, 63, 64}) {
        panel.DrawLevelSlider(p, false);
        // The thumb rises one pixel per position: at 17 the rectangles span rows 236 to 242 and
        // 242 to 248, so the first ends at the row where the second starts.
        EXPECT_EQ(panel.LevelThumbRects()[0], PanelRect(626, 253 - p, 640, 259 - p)) << p;
        EXPECT_EQ(panel.LevelThumbRects()[1], PanelRect(626, 259 - p, 640, 265 - p)) << p;
    }
    panel.DrawLevelSlider(40, false);
    // 65 and -3 are outside 0 to 64, so both leave the thumbs at position 40: 253 - 40 = 213.
    panel.DrawLevelSlider(65, false);
    panel.DrawLevelSlider(-3, false);
    EXPECT_EQ(panel.LevelThumbRects()[0], PanelRect(626, 213, 640, 219));
}

TEST(Widgets, CalibrationDialShowsSignAndThreeDigitsOfCents) {
    struct DialCase {
        double calibration;
        // Digit d shows image 139 + d; the sign is 149 for plus and 150 for minus.
        int sign, hundreds, tens, units;  // image identifiers
    };
    // The dial shows the value times 100 as signed three-digit cents, so -0.08 appears as 008 with
    // the minus sign.
    const DialCase cases[] = {
        {0.0, 149, 139, 139, 139},    // +000
        {-0.08, 150, 139, 139, 147},  // -008
        {6.0, 149, 145, 139, 139},    // +600
        {-6.0, 150, 145, 139, 139},   // -600
        {0.125, 149, 139, 140, 142},  // +013, rounded half up
        {1.23, 149, 140, 141, 142},   // +123
    };
    SyntheticSkin skin;
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.calibration);
        RecordingHost host;
        SkinPanel panel(skin, 0, &host);
        panel.DrawCalibrationDial(c.calibration, true);
        const int ids[] = {c.sign, c.hundreds, c.tens, c.units};
        // Four 10 x 10 cells, 11 pixels apart, on row 46.
        const int xs[] = {531, 542, 553, 564};
        for (int i = 0; i < 4; ++i) {
            const QImage image = skin.Bitmap(ids[i]);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    ASSERT_EQ(panel.Composite().Pixel(xs[i] + x, 46 + y), image.pixel(x, y))
                        << "cell " << i;
        }
        ASSERT_EQ(host.rects.size(), 1u);
        EXPECT_EQ(host.rects[0], CalibDigitsRect);
    }
}

TEST(Widgets, CalibrationDialIgnoresValuesItCannotShow) {
    SyntheticSkin skin;
    RecordingHost host;
    SkinPanel panel(skin, 0, &host);
    // A valid value drawn without a repaint sets the reference image.
    panel.DrawCalibrationDial(1.0, false);
    const QImage before = panel.Composite().Image().copy();
    // NaN and infinity are not finite, and 1e300 and -10 need more than three digits of cents (-10
    // is -1000); none of them changes the dial.
    for (double bad : {std::nan(""), 1e300, -10.0, 1.0 / 0.0}) {
        panel.DrawCalibrationDial(bad, true);
        EXPECT_EQ(panel.Composite().Image(), before) << bad;
    }
    // The first draw passed false, so the four repaints come only from the rejected values, one
    // each.
    EXPECT_EQ(host.rects.size(), 4u);
}

}  // namespace
}  // namespace svt
