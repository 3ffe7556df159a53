// Loading, lookup order and unloading of the language module, and what a
// missing item or a bad module file gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QResource>

#include "resources/ResourceModule.h"
#include "resources/ResourcePaths.h"
#include "resources/tests/TestSupport.h"

namespace svt {
namespace {

// The module set is one process-wide instance, so SetUp and TearDown drop any language module.
// Each test thus starts and ends with the program's resources alone.
class Module : public ::testing::Test {
  protected:
    void SetUp() override { rm.UnloadLanguageModule(); }
    void TearDown() override { rm.UnloadLanguageModule(); }
    ResourceModule& rm = ResourceModule::Instance();
};

TEST_F(Module, LanguageModuleIsSearchedFirstThenTheProgram) {
    // Taken before loading, to be compared with what the lookups give while the Korean module is
    // in and again after it is dropped.
    const QImage englishPanel = rm.Bitmap(130);
    const QImage englishKeyboard = rm.Bitmap(315);
    // On failure the assertion prints LastError, which gives the reason for the refusal.
    ASSERT_TRUE(rm.LoadLanguageModule(test::KoreanModulePath())) << rm.LastError().toStdString();
    EXPECT_TRUE(rm.HasLanguageModule());
    EXPECT_TRUE(rm.LastError().isEmpty());

    // Items the Korean module carries replace the program's.
    EXPECT_EQ(rm.String(128), QString::fromUtf8("손베일 튜너"));
    EXPECT_EQ(rm.Menu(128).value(0).text, QString::fromUtf8("파일(&F)"));
    EXPECT_EQ(rm.Dialog(135)->caption, QString::fromUtf8("기준음 보정"));
    // Registers the same file under a root of the test's own to read the Korean panel image
    // straight from it, apart from ResourceModule, then unregisters it at once.
    QResource::registerResource(test::KoreanModulePath(), "/module_test_ko");
    const QImage koreanPanel(BitmapPath(":/module_test_ko", 130));
    QResource::unregisterResource(test::KoreanModulePath(), "/module_test_ko");
    ASSERT_FALSE(koreanPanel.isNull());
    // Bitmap returns RGB32, so the directly read image is converted before the two are compared.
    EXPECT_EQ(rm.Bitmap(130), koreanPanel.convertToFormat(QImage::Format_RGB32));
    // Without this difference, the previous check could also pass with the English image.
    EXPECT_NE(rm.Bitmap(130), englishPanel);

    // Items it leaves out come from the program.
    EXPECT_EQ(rm.Bitmap(315), englishKeyboard);
    // Only the size of accelerator table 128 is compared with the program's own table.
    EXPECT_EQ(rm.Accelerators(128).size(), rm.ProgramTable().Accelerators(128)->size());

    // Once the module is dropped, the same lookups must give the English items again.
    rm.UnloadLanguageModule();
    EXPECT_FALSE(rm.HasLanguageModule());
    EXPECT_EQ(rm.String(128), "Sonvale Tuner");
    EXPECT_EQ(rm.Bitmap(130), englishPanel);
}

// Loading the same file again while it is loaded must succeed and leave lookups working, and
// unloading must then restore the English items.
TEST_F(Module, LoadingAgainReplacesTheModuleCleanly) {
    ASSERT_TRUE(rm.LoadLanguageModule(test::KoreanModulePath()));
    ASSERT_TRUE(rm.LoadLanguageModule(test::KoreanModulePath()));
    EXPECT_EQ(rm.String(128), QString::fromUtf8("손베일 튜너"));
    EXPECT_FALSE(rm.Bitmap(130).isNull());
    rm.UnloadLanguageModule();
    rm.UnloadLanguageModule();  // a second unload does nothing
    EXPECT_EQ(rm.String(128), "Sonvale Tuner");
}

TEST_F(Module, MissingIdentifiersGiveEmptyItems) {
    // The same checks run first with the program's resources alone, then with the Korean module
    // loaded. Bitmap(-1) covers a negative identifier.
    for (bool withKorean : {false, true}) {
        if (withKorean) {
            ASSERT_TRUE(rm.LoadLanguageModule(test::KoreanModulePath()));
        }
        EXPECT_TRUE(rm.Bitmap(99999).isNull());
        EXPECT_TRUE(rm.Bitmap(-1).isNull());
        EXPECT_TRUE(rm.String(99999).isEmpty());
        EXPECT_TRUE(rm.Menu(99999).isEmpty());
        EXPECT_TRUE(rm.Accelerators(99999).isEmpty());
        EXPECT_FALSE(rm.Dialog(99999).has_value());
    }
}

TEST_F(Module, BadModuleFilesAreRefusedAndChangeNothing) {
    // The good Korean file is the source of the damaged copies below and must be over 1000 bytes
    // before it is halved or changed.
    const QByteArray good = test::ReadAll(test::KoreanModulePath());
    ASSERT_GT(good.size(), 1000);
    QByteArray badOffsets = good;
    badOffsets[8] = char(0x7f);  // tree offset far past the end
    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"missing file", "/nonexistent/svtunkor.rcc"},
        {"empty path", ""},
        {"empty file", test::WriteTemp("empty.rcc", {})},
        {"not a resource file", test::WriteTemp("text.rcc", "just some text, not a module")},
        {"cut short", test::WriteTemp("short.rcc", good.left(good.size() / 2))},
        {"header offsets outside", test::WriteTemp("offsets.rcc", badOffsets)},
        {"broken string table", test::TestModulePath("badjson.rcc")},
        {"no string table", test::TestModulePath("nostrings.rcc")},
        // Never read: an endless device, a FIFO nobody writes to, a folder.
        {"device", "/dev/zero"},
        {"FIFO", test::MakeFifo("module.fifo")},
        {"folder", QDir::tempPath()},
    };
    // Each bad file is tried both with no module loaded and with the Korean one loaded, so a
    // refused load must keep either state.
    for (bool koreanFirst : {false, true}) {
        rm.UnloadLanguageModule();
        if (koreanFirst) {
            ASSERT_TRUE(rm.LoadLanguageModule(test::KoreanModulePath()));
        }
        // Taken before the bad loads; every refusal must leave this title unchanged.
        const QString title = rm.String(128);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(rm.LoadLanguageModule(c.path));
            EXPECT_FALSE(rm.LastError().isEmpty());
            // Only for this case is the error text checked: Load's message names the failing data
            // file as root/file: fault.
            if (QString(c.name) == "broken string table") {
                EXPECT_TRUE(rm.LastError().contains("strings.json"))
                    << rm.LastError().toStdString();
            }
            EXPECT_EQ(rm.HasLanguageModule(), koreanFirst);
            EXPECT_EQ(rm.String(128), title);
            // Bitmap 130 must still be found after every refusal, from the Korean module or from
            // the program.
            EXPECT_FALSE(rm.Bitmap(130).isNull());
        }
    }
}

// The cursor's picture, transparent exactly where the image is magenta.
void ExpectKeyedShape(const QCursor& cursor, const QImage& image) {
    // Only a cursor built from a picture has a pixmap to compare with the image.
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QImage shape = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shape.size(), image.size());
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha bits are masked off, so only the RGB value (255, 0, 255) counts as magenta.
            const bool key = (image.pixel(x, y) & 0xffffff) == 0xff00ff;
            EXPECT_EQ(qAlpha(shape.pixel(x, y)) == 0, key) << x << "," << y;
            transparent += key;
        }
    // Without any magenta pixel, the per-pixel check would show nothing about the transparency
    // keying.
    EXPECT_GT(transparent, 0) << "the cursor image has no transparent (magenta) area";
}

TEST_F(Module, HandCursorAndIconAreMadeFromTheirImages) {
    // Icons and cursors need a GUI application, so one is made sure of before they are built.
    test::EnsureGuiApp();
    const QIcon icon = rm.Icon(128);
    EXPECT_FALSE(icon.isNull()) << "program icon 128 missing";
    // The test expects one available size per bitmap listed for icon 128 in the program's icon
    // table.
    EXPECT_EQ(icon.availableSizes().size(), rm.ProgramTable().Icon(128)->size());
    EXPECT_TRUE(rm.Icon(99999).isNull());

    // Cursor 414 (the hand) is not bitmap 414 (a stave image).
    const std::optional<CursorResource> entry = rm.ProgramTable().Cursor(414);
    ASSERT_TRUE(entry.has_value());
    // The hand's picture is a different bitmap, which is why cursors have identifiers of their
    // own.
    EXPECT_NE(entry->bitmap, 414);
    const QImage image = rm.Bitmap(entry->bitmap);
    ASSERT_FALSE(image.isNull()) << "hand cursor picture " << entry->bitmap << " missing";
    const QCursor cursor = rm.Cursor(414);
    ExpectKeyedShape(cursor, image);
    // The declared hot spot is the fingertip: a painted pixel in the top row.
    ASSERT_TRUE(entry->hotSpot.has_value());
    EXPECT_EQ(cursor.hotSpot(), *entry->hotSpot);
    // The hot-spot pixel must be painted, not magenta.
    EXPECT_NE(image.pixel(cursor.hotSpot()) & 0xffffff, 0xff00ffu);

    // An unknown cursor id gives the system arrow.
    EXPECT_EQ(rm.Cursor(99999).shape(), Qt::ArrowCursor);
}

TEST_F(Module, LanguageModuleCursorWithoutHotSpotUsesItsTopmostPaintedRow) {
    test::EnsureGuiApp();
    // cursor.rcc is a small test module whose cursor 414 has no hot spot and whose bitmap 20001 is
    // its 8x8 picture, so the hot spot has to be worked out.
    ASSERT_TRUE(rm.LoadLanguageModule(test::TestModulePath("cursor.rcc")))
        << rm.LastError().toStdString();
    const QImage image = rm.Bitmap(20001);
    ASSERT_EQ(image.size(), QSize(8, 8));
    const QCursor cursor = rm.Cursor(414);
    ExpectKeyedShape(cursor, image);
    EXPECT_EQ(cursor.hotSpot(), QPoint(4, 2));  // middle of x 3..5 in row 2
}

}  // namespace
}  // namespace svt
