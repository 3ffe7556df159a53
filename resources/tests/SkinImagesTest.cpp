// Every skin image the panel, the note panel, the stave, the keyboard and the
// dialogs use is in the English module with its exact size, and every image
// that carries words has a different Korean version of the same size.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <vector>

#include "resources/ResourceModule.h"
#include "resources/ResourcePaths.h"
#include "resources/tests/TestSupport.h"

namespace svt {
namespace {

struct ImageSize {
    std::vector<int> ids;
    int width, height;
};

std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// Identifiers and sizes of the panel's images, the note-name glyph sets, the
// stave and keyboard images and the about picture.
const std::vector<ImageSize>& SkinTable() {
    static const std::vector<ImageSize> table = {
        {{130}, 675, 306},
        {{131, 132, 133, 134}, 24, 70},
        {Range(139, 148), 10, 10},
        {{149, 150}, 10, 10},
        {{153, 154}, 52, 14},
        {{155, 156}, 52, 12},
        {{157, 158}, 52, 13},
        {Range(159, 166), 27, 27},
        {{171, 172, 173}, 27, 28},
        {{174, 175}, 45, 18},
        {Range(241, 305), 22, 87},
        {{306, 307, 308, 309}, 14, 13},
        {{310, 311}, 13, 13},
        {{312, 313, 314}, 15, 25},
        {{315}, 467, 25},
        {{317, 318, 319}, 7, 25},
        {{321, 322, 323, 325, 326, 327, 329, 330, 331}, 9, 25},
        {{455, 456, 457}, 9, 25},
        {{332, 333}, 18, 10},
        {{334}, 90, 10},
        {{452}, 30, 10},
        {Range(335, 344), 8, 10},
        {{345}, 4, 10},
        {{346, 347, 451, 453}, 8, 10},
        {{348, 349}, 11, 12},
        {{350, 351}, 10, 12},
        {Range(352, 355), 42, 11},
        {Range(356, 365), 8, 15},
        {Range(474, 483), 8, 15},
        {{366, 484}, 4, 15},
        {{367, 485}, 12, 15},
        {{446}, 8, 15},
        {{486}, 16, 15},
        // Note-name glyphs: blank, then each style's bright and dimmed names.
        {{444}, 32, 46},
        {Range(368, 374), 32, 46},
        {Range(460, 466), 32, 46},
        {Range(547, 560), 32, 46},
        {{580, 581, 582, 583, 585, 586, 587, 588, 589, 590, 591, 592, 593, 594}, 32, 46},
        {{604, 605, 606, 607}, 32, 46},
        {Range(632, 669), 32, 46},
        {Range(4035, 4060), 32, 46},
        {{595, 596}, 32, 46},
        {{375, 467, 445}, 16, 46},
        {{376, 468}, 15, 46},
        {Range(377, 386), 14, 20},
        {{387, 388, 389, 390, 448}, 70, 14},
        {{391, 392}, 38, 60},
        {{449}, 36, 88},
        {Range(393, 443), 36, 88},
        {{573, 574}, 62, 15},
        {{575, 576}, 62, 22},
        {{577, 578, 579}, 62, 12},
        {{597, 598, 599}, 22, 22},
        {{671}, 15, 9},
        {{459}, 500, 300},
    };
    return table;
}

// The images whose words change with the language.
std::vector<int> LanguageDependent() {
    std::vector<int> ids = {130, 153, 154, 155, 156, 157, 158, 171, 172, 173, 174, 175,
                            352, 353, 354, 355, 573, 574, 575, 576, 577, 578, 579};
    for (int id = 241; id <= 305; ++id) ids.push_back(id);
    return ids;
}

QString Join(const std::vector<int>& ids) {
    QStringList parts;
    for (int id : ids) parts << QString::number(id);
    return parts.join(' ');
}

TEST(SkinImages, EveryTableImageIsInTheProgramWithItsSize) {
    ResourceModule& rm = ResourceModule::Instance();
    rm.UnloadLanguageModule();
    std::vector<int> missing, wrongSize;
    for (const ImageSize& row : SkinTable()) {
        for (int id : row.ids) {
            const QImage image = rm.Bitmap(id);
            if (image.isNull())
                missing.push_back(id);
            else if (image.size() != QSize(row.width, row.height))
                wrongSize.push_back(id);
            else
                EXPECT_EQ(image.format(), QImage::Format_RGB32) << id;
        }
    }
    if (rm.Bitmap(570).isNull()) missing.push_back(570);  // tip title picture: size is the skin's

    EXPECT_TRUE(missing.empty()) << "missing: " << Join(missing).toStdString();
    EXPECT_TRUE(wrongSize.empty()) << "wrong size: " << Join(wrongSize).toStdString();
}

// Reads the Korean module directly (not through the lookup, which would fall
// back to English) to see what it carries itself.
class KoreanImages : public ::testing::Test {
  protected:
    static constexpr const char* kRoot = "/skin_test_ko";
    void SetUp() override {
        ASSERT_TRUE(QResource::registerResource(test::KoreanModulePath(), kRoot));
    }
    void TearDown() override { QResource::unregisterResource(test::KoreanModulePath(), kRoot); }
    QImage Korean(int id) const {
        const QString path = BitmapPath(QString(":") + kRoot, id);
        return QFile::exists(path) ? QImage(path).convertToFormat(QImage::Format_RGB32) : QImage();
    }
};

TEST_F(KoreanImages, WordImagesAreReplacedByDifferentOnes) {
    ResourceModule& rm = ResourceModule::Instance();
    rm.UnloadLanguageModule();
    std::vector<int> missing, same;
    for (int id : LanguageDependent()) {
        const QImage ko = Korean(id);
        if (ko.isNull())
            missing.push_back(id);
        else if (ko == rm.Bitmap(id))
            same.push_back(id);
    }
    EXPECT_TRUE(missing.empty()) << "not in the Korean module: " << Join(missing).toStdString();
    EXPECT_TRUE(same.empty()) << "identical to English: " << Join(same).toStdString();
}

TEST_F(KoreanImages, EveryKoreanImageKeepsTheEnglishSize) {
    ResourceModule& rm = ResourceModule::Instance();
    rm.UnloadLanguageModule();
    const QStringList files = QDir(QString(":") + kRoot + "/bitmap").entryList(QDir::Files);
    EXPECT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const int id = QFileInfo(file).baseName().toInt();
        const QImage en = rm.Bitmap(id);
        ASSERT_FALSE(en.isNull()) << "Korean image " << id << " has no English original";
        EXPECT_EQ(Korean(id).size(), en.size()) << id;
    }
}

}  // namespace
}  // namespace svt
