// The pictures in docs/ are what the program draws: each is rendered here by
// a real TunerView over the real skin, from a tone of exactly so many blocks,
// and compared with the file in docs/. With SVT_WRITE_DOCS=1 (the
// `docs_pictures` build target) the test writes the files instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "display/ResourceSkinImages.h"
#include "resources/ResourceModule.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"
#include "tuner/tests/support/RecordingMidiOut.h"

namespace svt {
namespace {

// A capture engine that delivers a fixed number of blocks of a sine and then
// stays quiet until stopped, so the picture never depends on timing.
class CountedToneEngine final : public CaptureEngine {
  public:
    CountedToneEngine(double frequency, int blocks) : frequency_(frequency), blocks_(blocks) {}
    ~CountedToneEngine() override {
        Stop();
        Close();
    }
    int32_t Init(CaptureSink* sink, uint32_t frames) override {
        sink_ = sink;
        hook_ = sink ? sink->GetBlockHook() : nullptr;
        frames_ = frames;
        return 0;
    }
    int32_t Start() override {
        Join();
        running_ = true;
        if (sink_) sink_->OnStart();
        thread_ = std::thread([this] { Run(); });
        return 0;
    }
    int32_t Stop() override {
        if (running_.exchange(false) && sink_) sink_->OnStop();
        return 0;
    }
    int32_t Close() override {
        Join();
        return 0;
    }
    // Called by the test thread: true once every block went through the hook.
    bool Delivered() const { return delivered_; }

  private:
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    // Capture thread.
    void Run() {
        std::vector<int16_t> block(frames_);
        for (int b = 0; b < blocks_ && running_; ++b) {
            for (uint32_t i = 0; i < frames_; ++i, ++n_)
                block[i] =
                    static_cast<int16_t>(12000.0 * std::sin(2 * M_PI * frequency_ * n_ / 44100.0));
            if (hook_) hook_(block.data(), frames_);
        }
        delivered_ = true;
        while (running_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const double frequency_;
    const int blocks_;
    CaptureSink* sink_ = nullptr;
    BlockHook hook_ = nullptr;
    uint32_t frames_ = 2048;
    std::atomic<bool> running_{false}, delivered_{false};
    std::thread thread_;
    uint64_t n_ = 0;
};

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
    testing::FakeTunerHost host;
    // A fresh settings file: every picture starts from the defaults.
    const QString ini = QStringLiteral(SVT_TEST_OUTPUT_DIR "/docs-%1.ini").arg(pic.name);
    QFile::remove(ini);
    ProfileStore store(ini);
    ResourceSkinImages skin;
    CountedToneEngine* engine = nullptr;
    TunerView::Parts parts;
    parts.host = &host;
    parts.store = &store;
    parts.images = &skin;
    parts.midiOut = std::make_unique<RecordingMidiOut>();
    parts.engineFactory = [&] {
        auto e = std::make_unique<CountedToneEngine>(pic.frequency, 24);
        engine = e.get();
        return e;
    };
    QImage image;
    {
        TunerView view(std::move(parts));
        view.OnCreate();
        if (pic.setUp) pic.setUp(view);
        if (pic.frequency > 0) {
            view.OnTuneChromatic();
            if (!engine || !host.RunUntil([&] { return engine->Delivered(); }, 20000)) {
                *why = "the tone was not delivered";
                return {};
            }
            host.RunPending();
        }
        image = view.Panel().Composite().Image().convertToFormat(QImage::Format_RGB32);
        view.OnTuneOff();
        host.RunPending();
        view.OnDestroy();
        host.DropPending();
    }
    resources.UnloadLanguageModule();
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

const Picture kPictures[] = {
    {"panel", false, 0, nullptr},
    {"panel-ko", true, 0, nullptr},
    {"tuner-chromatic-a4", false, 440.0, nullptr},
    {"tuner-spectrum-piano", false, 130.81,
     [](TunerView& v) {
         v.SetInstrument(InstrumentMode::Piano);
         v.SetViewMode(ViewMode::Spectrum);
         v.ToggleHarmonicsGrid();
     }},
    {"tuner-chromatic-ko", true, 329.63, nullptr},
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
        // A trace may land a pixel apart where floating-point sums round
        // differently; anything more is a picture out of date.
        EXPECT_LE(DifferingPixels(stored, drawn), 40)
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
    EXPECT_EQ(DifferingPixels(a, b), 0);
}

}  // namespace
}  // namespace svt
