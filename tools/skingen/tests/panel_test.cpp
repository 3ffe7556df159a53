// Runs the skin generator and checks the panel art it writes: every image
// with its size and languages, the rest states inside the background, the
// slider's thumb travel, the transparent keys, and byte-identical reruns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

#include "display/SkinIds.h"

namespace {

QString RunSkingen(const QString& dir) {
    QProcess proc;
    proc.start(QStringLiteral(SKINGEN_PATH), {"--out", dir});
    if (!proc.waitForFinished(120000)) return "skingen did not finish";
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        return "skingen failed: " + QString::fromLocal8Bit(proc.readAllStandardError());
    return {};
}

class PanelArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        error_ = new QString(RunSkingen(dir_->path()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete error_;
    }
    void SetUp() override { ASSERT_TRUE(error_->isEmpty()) << error_->toStdString(); }

    static QImage Load(int id, const char* lang = "en") {
        return QImage(QStringLiteral("%1/%2/%3.png").arg(dir_->path(), lang).arg(id));
    }

    static QTemporaryDir* dir_;
    static QString* error_;
};
QTemporaryDir* PanelArt::dir_ = nullptr;
QString* PanelArt::error_ = nullptr;

struct Family {
    int first, last, w, h;
    bool words;  // carries words: drawn again for Korean
};

// The panel's images and their sizes.
const Family kFamilies[] = {
    {130, 130, 675, 306, true},    {131, 134, 24, 70, false}, {139, 150, 10, 10, false},
    {153, 154, 52, 14, true},      {155, 156, 52, 12, true},  {157, 158, 52, 13, true},
    {159, 166, 27, 27, false},     {171, 173, 27, 28, true},  {174, 175, 45, 18, true},
    {241, 305, 22, 87, true},      {306, 309, 14, 13, false}, {310, 311, 13, 13, false},
    {312, 314, 15, 25, false},     {348, 349, 11, 12, false}, {350, 351, 10, 12, false},
    {352, 355, 42, 11, true},      {573, 574, 62, 15, true},  {575, 576, 62, 22, true},
    {577, 579, 62, 12, true},      {597, 599, 22, 22, false}, {671, 671, 15, 9, false},
    {10414, 10414, 32, 32, false}, {128, 128, 48, 48, false}, {129, 129, 256, 256, false},
};

TEST_F(PanelArt, EveryImageHasItsSizeAndLanguages) {
    for (const Family& f : kFamilies) {
        for (int id = f.first; id <= f.last; ++id) {
            SCOPED_TRACE(id);
            const QImage en = Load(id);
            ASSERT_FALSE(en.isNull());
            EXPECT_EQ(en.size(), QSize(f.w, f.h));
            EXPECT_FALSE(en.hasAlphaChannel());
            const QImage ko = Load(id, "ko");
            EXPECT_EQ(!ko.isNull(), f.words);
            if (f.words && !ko.isNull()) {
                EXPECT_EQ(ko.size(), en.size());
                EXPECT_NE(ko, en) << "Korean image has no Korean words";
            }
        }
    }
}

// Korean images are drawn for exactly the images the display reloads when
// the language changes (and the dialogs' two pictures): a word left English
// on the Korean panel, or a Korean image the reload never shows, fails here.
TEST_F(PanelArt, KoreanImagesAreExactlyTheReloadedTextImages) {
    std::set<int> expected(svt::skin::kTextImageIds.begin(), svt::skin::kTextImageIds.end());
    expected.insert(svt::skin::kTipTitlePicture);
    expected.insert(svt::skin::kAboutPicture);
    std::set<int> korean;
    for (const QString& name : QDir(dir_->path() + "/ko").entryList({"*.png"}, QDir::Files))
        korean.insert(name.section('.', 0, 0).toInt());
    EXPECT_EQ(korean, expected);
    for (int id : korean) {
        const QImage en = Load(id), ko = Load(id, "ko");
        EXPECT_EQ(ko.size(), en.size()) << id;
        EXPECT_NE(ko, en) << id;
    }
}

// Lit lamps show the colours the tips and manual speak of: the input lamps
// red when their source is selected, the view lamps green, the capture lamp
// red once a noise print is captured and amber while capturing; unlit
// lamps are dark.
TEST_F(PanelArt, LampsLightInTheirColours) {
    enum Hue { Red, Green, Amber };
    struct Lamp {
        int off, on, x, y;  // the lamp's centre in the image
        Hue hue;
    };
    const Lamp lamps[] = {{svt::skin::kMicOff, svt::skin::kMicOn, 5, 5, Red},
                          {svt::skin::kLineInOff, svt::skin::kLineInOn, 5, 5, Red},
                          {svt::skin::kWaveOff, svt::skin::kWaveOn, 7, 6, Green},
                          {svt::skin::kFreqOff, svt::skin::kFreqOn, 7, 6, Green},
                          {svt::skin::kCaptureLampOff, svt::skin::kCaptureLampRed, 5, 5, Red},
                          {svt::skin::kCaptureLampOff, svt::skin::kCaptureLampAmber, 5, 5, Amber}};
    for (const char* lang : {"en", "ko"}) {
        for (const Lamp& l : lamps) {
            SCOPED_TRACE(testing::Message() << lang << " " << l.on);
            QImage on = Load(l.on, lang), off = Load(l.off, lang);
            if (on.isNull()) on = Load(l.on);
            if (off.isNull()) off = Load(l.off);
            ASSERT_FALSE(on.isNull() || off.isNull());
            // The glass around the centre, away from the white highlight.
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy <= 1; ++dy)
                for (int dx = 0; dx <= 1; ++dx) {
                    const QColor px = on.pixelColor(l.x + dx, l.y + dy);
                    r += px.red(), g += px.green(), b += px.blue();
                }
            const QColor c(r / 4, g / 4, b / 4), dark = off.pixelColor(l.x, l.y);
            EXPECT_GT(c.value(), 150);
            EXPECT_LT(dark.value(), 100);
            const int hue = c.hsvHue();
            switch (l.hue) {
                case Red:
                    EXPECT_TRUE(hue < 15 || hue > 345) << hue;
                    break;
                case Green:
                    EXPECT_TRUE(hue > 90 && hue < 150) << hue;
                    break;
                case Amber:
                    EXPECT_TRUE(hue > 25 && hue < 50) << hue;
                    break;
            }
        }
    }
}

// The background shows each control in its default state, exactly as the
// control's own image draws it, so drawing it over the background leaves
// no seam. Places and copy sizes are those the widgets use.
TEST_F(PanelArt, BackgroundHoldsTheRestImages) {
    struct Rest {
        int id, x, y, w, h;
    };
    const Rest rest[] = {{133, 22, 58, 24, 70},   {306, 175, 31, 14, 13},  {308, 211, 31, 14, 13},
                         {310, 247, 31, 13, 13},  {149, 531, 46, 10, 10},  {139, 542, 46, 10, 10},
                         {139, 553, 46, 10, 10},  {139, 564, 46, 10, 10},  {312, 577, 39, 14, 24},
                         {155, 12, 164, 52, 12},  {158, 12, 176, 52, 13},  {153, 12, 189, 52, 14},
                         {166, 26, 213, 27, 27},  {597, 28, 265, 21, 21},  {171, 539, 91, 27, 28},
                         {575, 603, 107, 59, 21}, {573, 603, 92, 59, 14},  {577, 603, 80, 59, 11},
                         {241, 622, 189, 22, 87}, {174, 609, 276, 45, 18}, {352, 613, 178, 42, 11},
                         {354, 613, 167, 42, 11}};
    for (const char* lang : {"en", "ko"}) {
        const QImage bg = Load(130, lang);
        ASSERT_FALSE(bg.isNull());
        for (const Rest& r : rest) {
            SCOPED_TRACE(testing::Message() << lang << " " << r.id);
            QImage img = Load(r.id, lang);
            if (img.isNull()) img = Load(r.id);
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(bg.copy(r.x, r.y, r.w, r.h), img.copy(0, 0, r.w, r.h));
        }
    }
}

// The thumb at position p spans rows 64 - p to 75 - p of the slider image
// (the pointer's thumb rectangles); two neighbouring positions differ only
// inside the rows their thumbs cover.
TEST_F(PanelArt, SliderThumbMovesOnePixelPerPosition) {
    for (int p = 0; p < 64; ++p) {
        const QImage a = Load(241 + p), b = Load(242 + p);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        int top = 1000, bottom = -1;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, 0) << "positions " << p << " and " << p + 1 << " look the same";
        EXPECT_GE(top, 63 - p) << p;
        EXPECT_LE(bottom, 75 - p) << p;
    }
}

TEST_F(PanelArt, TransparentKeysWhereExpected) {
    // Range marker: black is transparent; the tip stands on column 7.
    const QImage marker = Load(671);
    ASSERT_FALSE(marker.isNull());
    EXPECT_EQ(marker.pixel(0, 8), qRgb(0, 0, 0));
    EXPECT_EQ(marker.pixel(14, 8), qRgb(0, 0, 0));
    EXPECT_NE(marker.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_NE(marker.pixel(7, 1), qRgb(0, 0, 0));
    // Hand cursor: magenta is transparent, the fingertip (hot spot) is drawn.
    const QImage cursor = Load(10414);
    ASSERT_FALSE(cursor.isNull());
    EXPECT_EQ(cursor.pixel(0, 0), qRgb(255, 0, 255));
    EXPECT_EQ(cursor.pixel(31, 31), qRgb(255, 0, 255));
    EXPECT_NE(cursor.pixel(11, 0), qRgb(255, 0, 255));
}

TEST_F(PanelArt, RerunWritesIdenticalFiles) {
    QTemporaryDir second;
    ASSERT_EQ(RunSkingen(second.path()), QString());
    for (const char* lang : {"en", "ko"}) {
        const QDir a(dir_->path() + "/" + lang), b(second.path() + "/" + lang);
        const QStringList files = a.entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(files.isEmpty());
        ASSERT_EQ(files, b.entryList(QDir::Files, QDir::Name));
        for (const QString& name : files) {
            QFile fa(a.filePath(name)), fb(b.filePath(name));
            ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
            EXPECT_EQ(fa.readAll(), fb.readAll()) << lang << "/" << name.toStdString();
        }
    }
}

}  // namespace
