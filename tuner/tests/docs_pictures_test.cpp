// The pictures in docs/ are what the program draws: each is rendered here by
// a real TunerView over the real skin, from a tone of a fixed number of blocks,
// and compared with the file in docs/. With SVT_WRITE_DOCS=1 (the
// `docs_pictures` build target) the test writes the files instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <memory>

#include "display/ResourceSkinImages.h"
#include "resources/ResourceModule.h"
#include "testsupport/FakeCaptureEngine.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"
#include "tuner/tests/support/PictureCompare.h"
#include "tuner/tests/support/RecordingMidiOut.h"

namespace svt {
namespace {

// Every picture with a tone shows the state after exactly this many blocks.
constexpr int kBlocks = 24;

struct Picture {
    const char* name;
    bool korean;
    double frequency;  // 0: no tone, the view stays Off
    std::function<void(TunerView&)> setUp;
};

// Renders one picture; returns a null image (with the reason in *why) on failure.
QImage Render(const Picture& pic, QString* why) {
    ResourceModule& resources = ResourceModule::Instance();
    resources.UnloadLanguageModule();
    if (pic.korean &&
        !resources.LoadLanguageModule(QStringLiteral(SVT_BUILD_DIR "/svtunkor.rcc"))) {
        *why = "no Korean module";
        return {};
    }
    QDir().mkpath(SVT_TEST_OUTPUT_DIR);
    test::FakeTunerHost host;
    // A fresh settings file: every picture starts from the defaults.
    const QString ini = QStringLiteral(SVT_TEST_OUTPUT_DIR "/docs-%1.ini").arg(pic.name);
    QFile::remove(ini);
    ProfileStore store(ini);
    ResourceSkinImages skin;
    test::FakeCaptureEngine::Control tone;
    tone.frequency = pic.frequency;
    tone.blockLimit = kBlocks;
    TunerView::Parts parts;
    parts.host = &host;
    parts.store = &store;
    parts.images = &skin;
    parts.midiOut = std::make_unique<RecordingMidiOut>();
    parts.engineFactory = [&] { return std::make_unique<test::FakeCaptureEngine>(tone); };
    QImage image;
    {
        TunerView view(std::move(parts));
        view.OnCreate();
        if (pic.setUp) pic.setUp(view);
        bool shown = true;
        if (pic.frequency > 0) {
            view.OnTuneChromatic();
            shown = host.RunUntil([&] { return tone.delivered == kBlocks; }, 20000);
            host.RunPending();
        }
        if (shown)
            image = view.Panel().Composite().Image().convertToFormat(QImage::Format_RGB32);
        else
            *why = "the tone was not delivered";
        view.OnTuneOff();
        host.RunPending();
        view.OnDestroy();
        host.DropPending();
    }
    resources.UnloadLanguageModule();
    return image;
}

const Picture kPictures[] = {
    {"panel", false, 0, nullptr},
    {"panel-ko", true, 0, nullptr},
    {"tuner-chromatic-a4", false, 440.0, nullptr},
    {"tuner-spectrum-piano", false, 130.81,
     [](TunerView& v) {
         v.SetInstrument(InstrumentMode::Piano);
         v.SetViewMode(ViewMode::Spectrum);
         if (!v.HarmonicsGrid()) v.ToggleHarmonicsGrid();
     }},
    {"tuner-chromatic-ko", true, 329.63, nullptr},
    {"tuner-spectrum-piano-ko", true, 130.81,
     [](TunerView& v) {
         v.SetInstrument(InstrumentMode::Piano);
         v.SetViewMode(ViewMode::Spectrum);
         if (!v.HarmonicsGrid()) v.ToggleHarmonicsGrid();
     }},
};

TEST(DocsPictures, MatchWhatTheProgramDraws) {
    const bool write = qEnvironmentVariableIntValue("SVT_WRITE_DOCS") == 1;
    const QString docs = QStringLiteral(SVT_SOURCE_DIR "/docs");
    for (const Picture& pic : kPictures) {
        SCOPED_TRACE(pic.name);
        QString why;
        const QImage drawn = Render(pic, &why);
        ASSERT_FALSE(drawn.isNull()) << why.toStdString();
        const QString path = docs + "/" + pic.name + ".png";
        if (write) {
            ASSERT_TRUE(drawn.save(path, "PNG")) << path.toStdString();
            continue;
        }
        drawn.save(QStringLiteral(SVT_TEST_OUTPUT_DIR "/docs-%1.png").arg(pic.name), "PNG");
        const QImage stored = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stored.isNull()) << path.toStdString() << " is missing";
        ASSERT_EQ(stored.size(), drawn.size());
        EXPECT_LE(test::DifferingPixels(stored, drawn), test::kPictureTolerance)
            << path.toStdString()
            << " differs from what the program draws; rewrite it with `cmake --build --preset "
               "release --target docs_pictures`";
    }
}

// Two renderings of one state are identical: the comparison above is
// meaningful only if the pictures do not depend on timing.
TEST(DocsPictures, RenderingIsRepeatable) {
    QString why;
    const QImage a = Render(kPictures[2], &why);
    ASSERT_FALSE(a.isNull()) << why.toStdString();
    const QImage b = Render(kPictures[2], &why);
    ASSERT_FALSE(b.isNull()) << why.toStdString();
    EXPECT_EQ(test::DifferingPixels(a, b), 0);
}

}  // namespace
}  // namespace svt
