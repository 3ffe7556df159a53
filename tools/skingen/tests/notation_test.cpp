// Checks the notation and readout art that skingen writes: every image with
// its exact size, the stave geometry the display relies on, the key
// overlays against the keyboard, and the glyph sets.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

class NotationArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        const std::string cmd = std::string("QT_QPA_PLATFORM=offscreen \"") + SKINGEN_PATH +
                                "\" --out \"" + dir_->path().toStdString() + "\" 2>/dev/null";
        status_ = std::system(cmd.c_str());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(status_, 0) << "skingen failed"; }

    static QImage Image(int id, const char* lang = "en") {
        return QImage(QStringLiteral("%1/%2/%3.png").arg(dir_->path(), lang).arg(id));
    }

    static QTemporaryDir* dir_;
    static int status_;
};

QTemporaryDir* NotationArt::dir_ = nullptr;
int NotationArt::status_ = -1;

struct Family {
    int first, last, w, h;
};

// Identifiers and sizes of the notation and readout images.
const Family kFamilies[] = {
    {315, 315, 467, 25},  {317, 319, 7, 25},  {321, 323, 9, 25},    {325, 327, 9, 25},
    {329, 331, 9, 25},    {455, 457, 9, 25},  {332, 333, 18, 10},   {334, 334, 90, 10},
    {452, 452, 30, 10},   {335, 344, 8, 10},  {345, 345, 4, 10},    {346, 347, 8, 10},
    {451, 451, 8, 10},    {453, 453, 8, 10},  {356, 365, 8, 15},    {474, 483, 8, 15},
    {366, 366, 4, 15},    {484, 484, 4, 15},  {367, 367, 12, 15},   {485, 485, 12, 15},
    {446, 446, 8, 15},    {486, 486, 16, 15}, {444, 444, 32, 46},   {368, 374, 32, 46},
    {460, 466, 32, 46},   {547, 560, 32, 46}, {580, 583, 32, 46},   {585, 594, 32, 46},
    {604, 607, 32, 46},   {632, 655, 32, 46}, {4035, 4060, 32, 46}, {595, 596, 32, 46},
    {656, 669, 32, 46},   {375, 375, 16, 46}, {376, 376, 15, 46},   {467, 467, 16, 46},
    {468, 468, 15, 46},   {445, 445, 16, 46}, {377, 386, 14, 20},   {387, 390, 70, 14},
    {448, 448, 70, 14},   {391, 392, 38, 60}, {393, 443, 36, 88},   {449, 449, 36, 88},
    {459, 459, 500, 300},
};

TEST_F(NotationArt, EveryImageHasItsSize) {
    for (const Family& f : kFamilies) {
        for (int id = f.first; id <= f.last; ++id) {
            const QImage img = Image(id);
            ASSERT_FALSE(img.isNull()) << "missing image " << id;
            EXPECT_EQ(img.size(), QSize(f.w, f.h)) << "image " << id;
            EXPECT_FALSE(img.hasAlphaChannel()) << "image " << id;
        }
    }
    const QImage tip = Image(570), tipKo = Image(570, "ko");
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(tipKo.size(), tip.size());
    EXPECT_NE(tipKo, tip);
}

bool Dark(QRgb c) {
    return qGray(c) < 128;
}

// Staff lines: window rows 69, 77, 85, 93, 101; the stave image is placed at
// row 41 and the clef image at row 55, both combined over white.
TEST_F(NotationArt, StaffLinesOfClefsAndStavesMeet) {
    const std::vector<int> lines = {69, 77, 85, 93, 101};
    auto checkLines = [&](const QImage& img, int top, int id) {
        for (int y = 0; y < img.height(); ++y) {
            const bool isLine = std::count(lines.begin(), lines.end(), top + y) == 1;
            // The last column is clear of clef and note ink in every image.
            EXPECT_EQ(Dark(img.pixel(img.width() - 1, y)), isLine)
                << "image " << id << " row " << y;
        }
    };
    for (int id : {391, 392}) checkLines(Image(id), 55, id);
    for (int id = 393; id <= 443; ++id) checkLines(Image(id), 41, id);
    checkLines(Image(449), 41, 449);
}

// The note head of position p is centred on window row 121 - 4p; flats carry
// their ink above the head, sharps above and below alike.
TEST_F(NotationArt, StaveNotesSitAtTheirPositions) {
    const QImage empty = Image(449);
    for (int p = 1; p <= 17; ++p) {
        const int centre = 121 - 4 * p - 41;  // row in the stave image
        for (int kind = 0; kind < 3; ++kind) {
            const int id = kind == 0 ? 426 + p : kind == 1 ? 392 + p : 409 + p;
            const QImage img = Image(id);
            // Head: ink that is new against the empty staff, in the head's
            // columns, skipping rows where a ledger line spans them all.
            double sum = 0, count = 0;
            for (int y = 0; y < img.height(); ++y) {
                int n = 0;
                for (int x = 18; x <= 31; ++x)
                    n += Dark(img.pixel(x, y)) && !Dark(empty.pixel(x, y));
                if (n == 14) continue;
                sum += double(n) * y;
                count += n;
            }
            ASSERT_GT(count, 0) << "no head in image " << id;
            EXPECT_NEAR(sum / count, centre + 0.5, 1.0) << "image " << id;
            // Accidental ink left of the head.
            int top = 1000, bottom = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 2; x <= 14; ++x)
                    if (Dark(img.pixel(x, y)) && !Dark(empty.pixel(x, y))) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (kind == 0) {
                EXPECT_EQ(bottom, -1) << "natural with an accidental, image " << id;
            } else {
                ASSERT_GE(bottom, 0) << "no accidental in image " << id;
                const int above = centre - top, below = bottom - centre;
                if (kind == 1)
                    EXPECT_GT(above, 2 * below) << "flat image " << id;
                else
                    EXPECT_LE(std::abs(above - below), 4) << "sharp image " << id;
            }
        }
    }
}

// An overlay is copied over every key of its shape: the keyboard must look
// the same at rest under each such key, and the overlay may differ from it
// only on the key itself, within the 8 x 22 that is copied.
TEST_F(NotationArt, KeyOverlaysFitEveryKeyOfTheirShape) {
    const QImage keyboard = Image(315);
    struct Shape {
        int firstId, width;
        std::vector<int> letters;  // positions in A B C D E F G; -1 marks the black keys
    };
    const Shape shapes[] = {
        {317, 7, {-1}},
        {321, 9, {2, 5}},
        {325, 9, {3, 6, 0}},
        {329, 9, {4, 1}},
    };
    for (const Shape& s : shapes) {
        std::vector<int> xs;
        for (int w = 0; w < 51; ++w) {
            const int letter = w % 7;
            const bool blackAfter = letter != 1 && letter != 4;
            if (s.letters[0] == -1) {
                if (blackAfter) xs.push_back(9 * w + 5);
            } else if (std::count(s.letters.begin(), s.letters.end(), letter) && w != 0) {
                xs.push_back(9 * w);
            }
        }
        if (s.firstId == 321) xs.push_back(0);  // the lowest A has the shape of C and F
        const QImage rest = keyboard.copy(xs.front(), 0, s.width, 25);
        for (int x : xs)
            EXPECT_EQ(keyboard.copy(x, 0, s.width, 25), rest)
                << "overlay " << s.firstId << " x " << x;
        for (int k = 0; k < 3; ++k) {
            const QImage overlay = Image(s.firstId + k);
            int changed = 0;
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < s.width; ++x)
                    if (overlay.pixel(x, y) != rest.pixel(x, y)) {
                        ++changed;
                        EXPECT_TRUE(x < 8 && y < 22)
                            << "overlay " << s.firstId + k << " at " << x << "," << y;
                    }
            EXPECT_GT(changed, 6) << "overlay " << s.firstId + k << " shows nothing";
        }
    }
    const QImage top = keyboard.copy(459, 0, 8, 25);
    for (int k = 0; k < 3; ++k) EXPECT_NE(Image(455 + k).copy(0, 0, 8, 22), top.copy(0, 0, 8, 22));
}

double MeanGray(const QImage& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += qGray(img.pixel(x, y));
    return sum / (img.width() * img.height());
}

// Each style's seven names differ from one another, and each dimmed glyph is
// clearly lighter than its bright one.
TEST_F(NotationArt, GlyphSetsAreDistinctAndDimmedIsDimmer) {
    const std::vector<std::vector<int>> bright = {
        {368, 369, 370, 371, 372, 373, 374},       {547, 548, 549, 550, 551, 552, 553},
        {587, 581, 585, 589, 591, 593, 580},       {604, 632, 636, 640, 644, 648, 652},
        {606, 634, 638, 642, 646, 650, 654},       {4035, 4037, 4039, 4041, 4043, 4045, 4047},
        {4060, 4058, 4056, 4054, 4052, 4050, 596}, {656, 658, 660, 662, 664, 666, 668},
    };
    const std::vector<std::vector<int>> dimmed = {
        {460, 461, 462, 463, 464, 465, 466},       {554, 555, 556, 557, 558, 559, 560},
        {588, 583, 586, 590, 592, 594, 582},       {605, 633, 637, 641, 645, 649, 653},
        {607, 635, 639, 643, 647, 651, 655},       {4036, 4038, 4040, 4042, 4044, 4046, 4048},
        {4059, 4057, 4055, 4053, 4051, 4049, 595}, {657, 659, 661, 663, 665, 667, 669},
    };
    const double blank = MeanGray(Image(444));
    for (size_t s = 0; s < bright.size(); ++s) {
        for (int i = 0; i < 7; ++i) {
            const QImage b = Image(bright[s][i]), d = Image(dimmed[s][i]);
            const double inkB = blank - MeanGray(b), inkD = blank - MeanGray(d);
            EXPECT_GT(inkD, 0) << "dimmed glyph " << dimmed[s][i] << " is empty";
            EXPECT_GT(inkB, 2.5 * inkD) << "glyph " << bright[s][i] << " vs " << dimmed[s][i];
            for (int j = 0; j < i; ++j) EXPECT_NE(b, Image(bright[s][j])) << bright[s][i];
        }
    }
    // Letters and German differ only in the B/H glyph.
    EXPECT_NE(Image(369), Image(658));
    EXPECT_EQ(Image(368), Image(656));
    // Accidentals: dimmed ones lighter, sharp and flat different.
    EXPECT_GT(MeanGray(Image(467)), MeanGray(Image(375)));
    EXPECT_GT(MeanGray(Image(468)), MeanGray(Image(376)));
}

}  // namespace
