// Raster operations of the composite canvas.
#include "display/Canvas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "SyntheticSkin.h"

namespace svt {
namespace {

// Fill colour that gives test areas a known value, distinct from the position-coded background.
constexpr QRgb kBack = 0xff405060;

// A source image of one colour, for copies whose result must be the same at every pixel.
QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class CanvasTest : public testing::Test {
  protected:
    void SetUp() override {
        // A background whose value encodes the position, so a copy from it
        // is checked pixel by pixel.
        QImage picture(675, 306, QImage::Format_RGB32);
        // Red holds x mod 256, green holds y mod 256 and blue holds the 256-column band of x. For
        // example, (300, 10) is rgb(44, 10, 69).
        for (int y = 0; y < 306; ++y)
            for (int x = 0; x < 675; ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + 5));
        background.Load(picture);
        // Resets the composite after loading, so every test starts from the background just set.
        composite.ResetToBackground();
    }
    // The set of pixels of `colour` in `area`.
    std::vector<QPoint> PixelsOf(QRgb colour, QRect area = QRect(0, 0, 675, 306)) const {
        // QRect's right() and bottom() are inclusive, so the loops cover exactly the area; points
        // come out row by row.
        std::vector<QPoint> found;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (composite.Pixel(x, y) == colour) found.push_back({x, y});
        return found;
    }
    BackgroundCanvas background;
    // Members are built in declaration order, so the background exists before the composite that
    // refers to it.
    CompositeCanvas composite{background};
};

TEST_F(CanvasTest, CombineAndKeepsThePanelUnderWhiteAndPaintsBlack) {
    composite.FillRect(QRect(10, 10, 4, 1), kBack);
    QImage source(4, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, 0xffffffff);  // white: transparent
    source.setPixel(1, 0, 0xff000000);  // black: paints black
    source.setPixel(2, 0, 0xffff00ff);  // keeps red and blue bits only
    source.setPixel(3, 0, 0xffffffff);
    // The AND works per channel: kBack's 0x405060 with 0xff00ff keeps 0x400060.
    composite.CombineAnd(source, {10, 10}, {3, 1});  // the fourth column is not combined
    EXPECT_EQ(composite.Pixel(10, 10), kBack);
    EXPECT_EQ(composite.Pixel(11, 10), 0xff000000u);
    EXPECT_EQ(composite.Pixel(12, 10), 0xff400060u);
    EXPECT_EQ(composite.Pixel(13, 10), kBack);
}

TEST_F(CanvasTest, BlackTransparentCopyLeavesThePanelWhereTheSourceIsBlack) {
    composite.FillRect(QRect(20, 20, 3, 1), kBack);
    QImage source(3, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, 0xff000000);
    source.setPixel(1, 0, 0xff010000);
    source.setPixel(2, 0, 0xffffffff);
    // Only exact black is skipped; 0x010000, one step from black, is still copied.
    composite.CopyBlackTransparent(source, {20, 20}, {3, 1});
    EXPECT_EQ(composite.Pixel(20, 20), kBack);
    EXPECT_EQ(composite.Pixel(21, 20), 0xff010000u);
    EXPECT_EQ(composite.Pixel(22, 20), 0xffffffffu);
}

TEST_F(CanvasTest, CopyBeyondTheSourceShowsTheBackground) {
    // A 15-pixel-wide sharp copied as 16 x 46 must not leave the previous
    // 16-pixel flat's last column behind.
    composite.Copy(Solid(16, 46, 0xff112233), {464, 60}, {16, 46});
    // The copy size is 16 but the source is 15 wide, so column 478 is the source's last and 479
    // lies past it.
    composite.Copy(Solid(15, 46, 0xff445566), {464, 60}, {16, 46});
    for (int y = 60; y < 106; ++y) {
        EXPECT_EQ(composite.Pixel(478, y), 0xff445566u);
        EXPECT_EQ(composite.Pixel(479, y), background.Pixel(479, y)) << y;
    }
    // A null image leaves the background in the whole copy rectangle.
    composite.Copy(QImage(), {464, 60}, {16, 46});
    EXPECT_EQ(composite.Pixel(464, 60), background.Pixel(464, 60));
}

TEST_F(CanvasTest, OperationsClipAtThePanelEdges) {
    // This copy spans x 660..689 and y 295..324, clipped at the panel's right and bottom edges,
    // 674 and 305.
    composite.Copy(Solid(30, 30, 0xff0000ff), {660, 295}, {30, 30});
    // Starting from -10, the 30-pixel copy reaches 19, hence the checks at (19, 19) and (20, 20).
    composite.Copy(Solid(30, 30, 0xff0000ff), {-10, -10}, {30, 30});
    composite.FillRect(QRect(-5, 300, 1000, 100), 0xff00ff00);
    composite.Line({-20, 5}, {700, 5}, 0xffff0000, 2);
    EXPECT_EQ(composite.Pixel(674, 299), 0xff0000ffu);
    EXPECT_EQ(composite.Pixel(674, 294), background.Pixel(674, 294));
    EXPECT_EQ(composite.Pixel(19, 19), 0xff0000ffu);
    EXPECT_EQ(composite.Pixel(20, 20), background.Pixel(20, 20));
    EXPECT_EQ(composite.Pixel(0, 305), 0xff00ff00u);
    EXPECT_EQ(composite.Pixel(674, 5), 0xffff0000u);
}

TEST_F(CanvasTest, CopyFromBackgroundRestoresExactlyTheRectangle) {
    composite.FillRect(QRect(0, 0, 675, 306), 0xff000001);
    // Covers x 82..594 and y 179..251; the checks sit on the corners and just outside them.
    composite.CopyFromBackground(QRect(82, 179, 513, 73));
    EXPECT_EQ(composite.Pixel(82, 179), background.Pixel(82, 179));
    EXPECT_EQ(composite.Pixel(594, 251), background.Pixel(594, 251));
    EXPECT_EQ(composite.Pixel(81, 179), 0xff000001u);
    EXPECT_EQ(composite.Pixel(595, 251), 0xff000001u);
    EXPECT_EQ(composite.Pixel(82, 252), 0xff000001u);
}

TEST_F(CanvasTest, LinesExcludeTheirEndPoint) {
    struct LineCase {
        QPoint from, to;
        int width;
        std::vector<QPoint> expected;
    };
    // Each case lists every pixel drawn; a zero-length line draws none.
    const LineCase cases[] = {
        {{100, 180}, {100, 184}, 1, {{100, 180}, {100, 181}, {100, 182}, {100, 183}}},
        {{10, 50}, {13, 50}, 1, {{10, 50}, {11, 50}, {12, 50}}},
        {{13, 50}, {10, 50}, 1, {{13, 50}, {12, 50}, {11, 50}}},
        {{20, 20}, {23, 23}, 1, {{20, 20}, {21, 21}, {22, 22}}},
        {{30, 30}, {30, 30}, 1, {}},
        // Steep 2-pixel line: each row gains the pixel to its left.
        {{218, 65},
         {218, 68},
         2,
         {{217, 65}, {218, 65}, {217, 66}, {218, 66}, {217, 67}, {218, 67}}},
        // Flat 2-pixel line: each column gains the pixel above.
        {{40, 100}, {42, 100}, 2, {{40, 99}, {41, 99}, {40, 100}, {41, 100}}},
    };
    for (const LineCase& c : cases) {
        // SetUp is called again so each case starts from a fresh composite; the fill then leaves
        // only the line in its colour.
        SetUp();
        composite.FillRect(QRect(0, 0, 675, 306), kBack);
        composite.Line(c.from, c.to, 0xffd8efef, c.width);
        std::vector<QPoint> drawn = PixelsOf(0xffd8efef);
        std::vector<QPoint> expected = c.expected;
        // Row-major order, so both sets sort the same whatever order the line was drawn in.
        auto order = [](QPoint a, QPoint b) {
            return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
        };
        std::sort(drawn.begin(), drawn.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(drawn, expected)
            << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
}

TEST_F(CanvasTest, SteepLineTakesOnePixelPerRow) {
    // The needle's shape: from the outer end (243, 69) to the inner end (222, 124).
    composite.FillRect(QRect(0, 0, 675, 306), kBack);
    composite.Line({243, 69}, {222, 124}, 0xff000000, 1);
    // Rows 69..123 each hold exactly one pixel; row 124, the end point, holds none.
    for (int y = 69; y < 124; ++y)
        EXPECT_EQ(PixelsOf(0xff000000, QRect(0, y, 675, 1)).size(), 1u) << y;
    EXPECT_TRUE(PixelsOf(0xff000000, QRect(0, 124, 675, 1)).empty());
}

TEST_F(CanvasTest, FilledAndOutlinedRectangles) {
    composite.FillRect(QRect(0, 0, 675, 306), kBack);
    const QRect bar(102, 264, 467, 8);  // (102, 264)-(569, 272)
    composite.FillRect(bar, 0xff8cbece);
    composite.FrameRect(bar, 0xffdef7f7);
    // The frame is the top and bottom rows of 467 pixels, plus the two side columns over the six
    // rows 265..270.
    EXPECT_EQ(PixelsOf(0xffdef7f7).size(), size_t(2 * 467 + 2 * 6));
    // The interior is 465 by 6, because the frame drawn after the fill covers its outer ring.
    EXPECT_EQ(PixelsOf(0xff8cbece).size(), size_t(465 * 6));
    EXPECT_EQ(composite.Pixel(102, 264), 0xffdef7f7u);
    // (568, 271) is the bottom-right corner: the rectangle ends before x 569 and y 272.
    EXPECT_EQ(composite.Pixel(568, 271), 0xffdef7f7u);
    EXPECT_EQ(composite.Pixel(569, 271), kBack);
    EXPECT_EQ(composite.Pixel(103, 265), 0xff8cbece);
}

TEST_F(CanvasTest, SavesThePanelAsPng) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    composite.Line({0, 0}, {100, 100}, 0xffffffff, 2);
    const QString path = dir.filePath("panel.png");
    ASSERT_TRUE(composite.SaveAsPng(path));
    QImage read(path);
    // Converted to RGB32 because QImage equality fails across formats, and a PNG read back need
    // not come in as RGB32.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), composite.Image());
    // A path whose directories do not exist must make SaveAsPng return false.
    EXPECT_FALSE(composite.SaveAsPng(dir.filePath("no/such/dir/panel.png")));
}

}  // namespace
}  // namespace svt
