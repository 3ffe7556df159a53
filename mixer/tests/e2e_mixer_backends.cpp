// The real mixer backends against a private PulseAudio server: the server's
// own protocol, and ALSA's "pulse" control device in front of the same
// server. Levels set through MixerControl must show in pactl; changes made
// with pactl must reach the change callback; a killed server leaves no mixer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "mixer/AlsaMixerBackend.h"
#include "mixer/MixerControl.h"
#include "mixer/PulseMixerBackend.h"
#include "testsupport/PulseServer.h"
#include "testsupport/UiQueue.h"

namespace svt {
namespace {

using namespace mixer;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "mixer_e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::vector<uint32_t> gChanges;
void RecordChange(uint32_t id) {
    gChanges.push_back(id);
}

using test::PulseServer;

// The raw volume of a source's first channel as pactl prints it.
long SourceVolume(const std::string& source) {
    std::string text;
    if (!PulseServer::Pactl({"get-source-volume", source}, &text)) return -1;
    const QString out = QString::fromStdString(text);
    const int colon = out.indexOf(':', out.indexOf(':') + 1);
    return colon < 0 ? -1 : out.mid(colon + 1).trimmed().section(' ', 0, 0).toLong();
}

class MixerBackendsE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
        std::string error;
        ASSERT_TRUE(server_.Start(
            {"module-null-sink sink_name=spk", "module-null-source source_name=mic"}, &error))
            << error;
        ASSERT_TRUE(PulseServer::Pactl({"set-default-source", "mic"}));
        gChanges.clear();
    }
    std::unique_ptr<MixerControl> Create(std::unique_ptr<MixerBackend> backend) {
        MixerUi ui{[this](const std::string& t) { errors_.push_back(t); }, nullptr};
        return CreateMixer(std::move(backend), ui, &RecordChange);
    }
    // The test's thread is the UI thread: calls the backends post run here,
    // between Qt events (the ALSA backend's socket notifiers).
    UiPoster Poster() {
        return [this](std::function<void()> call) { ui_.Post(std::move(call)); };
    }
    bool RunUntil(const std::function<bool()>& done) {
        return ui_.RunUntil(done, 5000, [] { QCoreApplication::processEvents(); });
    }
    int Destination(MixerControl& m, uint32_t type) {
        for (int d = 0; d < m.GetDestinationCount(); ++d)
            if (m.GetDestinationType(d) == static_cast<int32_t>(type)) return d;
        return -1;
    }

    PulseServer server_;
    test::UiQueue ui_;
    std::vector<std::string> errors_;
};

TEST_F(MixerBackendsE2E, PulseServerLevelsMuteAndChanges) {
    auto mixer = Create(std::make_unique<PulseMixerBackend>(Poster()));
    ASSERT_NE(mixer, nullptr) << (errors_.empty() ? "" : errors_[0]);
    MixerControl& m = *mixer;
    const int rec = Destination(m, kDstWaveIn);
    ASSERT_GE(rec, 0);
    ASSERT_GE(Destination(m, kDstSpeakers), 0);
    EXPECT_EQ(m.GetDestinationTarget(rec), static_cast<int32_t>(kTargetWaveIn));
    ASSERT_EQ(m.GetSourceCount(rec), 1);  // a source without ports is one input of itself
    EXPECT_EQ(m.GetRecordingSource(), 0);
    EXPECT_GE(m.GetMasterVolume(), 0.0);

    // Set here, seen by the server.
    m.SetSourceVolume(rec, 0, 0.5);
    EXPECT_EQ(SourceVolume("mic"), 32768);
    ASSERT_TRUE(RunUntil([&] { return !gChanges.empty(); }));  // the server reports it back
    EXPECT_DOUBLE_EQ(m.GetSourceVolume(rec, 0), 0.5);

    // Set outside, seen here through the change callback.
    gChanges.clear();
    ASSERT_TRUE(PulseServer::Pactl({"set-source-volume", "mic", "16384"}));
    ASSERT_TRUE(RunUntil([&] { return m.GetSourceVolume(rec, 0) == 0.25; }));
    EXPECT_FALSE(gChanges.empty());
    EXPECT_EQ(m.GetSourceMute(rec, 0), kSwitchOff);
    ASSERT_TRUE(PulseServer::Pactl({"set-source-mute", "mic", "1"}));
    ASSERT_TRUE(RunUntil([&] { return m.GetSourceMute(rec, 0) == kSwitchOn; }));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(MixerBackendsE2E, KilledServerLeavesNoMixer) {
    auto mixer = Create(std::make_unique<PulseMixerBackend>(Poster()));
    ASSERT_NE(mixer, nullptr);
    server_.Kill();
    ASSERT_TRUE(RunUntil([&] { return !mixer->IsOpen(); }));
    EXPECT_EQ(gChanges.back(), MixerBackend::kDeviceLost);
    EXPECT_EQ(mixer->GetRecordingSource(), -1);
    EXPECT_EQ(mixer->SetSourceVolume(1, 0, 0.5), -1);
    mixer.reset();
    // No server at all: one box and no mixer.
    errors_.clear();
    EXPECT_EQ(Create(std::make_unique<PulseMixerBackend>(Poster())), nullptr);
    EXPECT_EQ(errors_, std::vector<std::string>{"ERROR: CANNOT FIND MIXER   "});
}

// ALSA's "pulse" control device (libasound2-plugins) offers "Master" and
// "Capture" elements backed by the server: a real ALSA mixer on a machine
// without a sound card.
TEST_F(MixerBackendsE2E, AlsaMixerOnThePulseControlDevice) {
    auto mixer =
        Create(std::make_unique<AlsaMixerBackend>(Poster(), std::vector<std::string>{"pulse"}));
    if (!mixer) GTEST_SKIP() << "the ALSA pulse control device is missing (libasound2-plugins)";
    MixerControl& m = *mixer;
    const int rec = Destination(m, kDstWaveIn);
    ASSERT_GE(rec, 0);
    ASSERT_GE(Destination(m, kDstSpeakers), 0);
    ASSERT_EQ(m.GetSourceCount(rec), 1);
    EXPECT_EQ(m.GetSourceName(rec, 0), "Capture");
    EXPECT_EQ(m.GetRecordingSource(), 0);

    m.SetSourceVolume(rec, 0, 0.5);
    EXPECT_NEAR(SourceVolume("mic"), 32768, 2);

    gChanges.clear();
    ASSERT_TRUE(PulseServer::Pactl({"set-source-volume", "mic", "16384"}));
    ASSERT_TRUE(RunUntil([&] { return std::abs(m.GetSourceVolume(rec, 0) - 0.25) < 1e-3; }));
    EXPECT_FALSE(gChanges.empty());
    ASSERT_TRUE(PulseServer::Pactl({"set-source-mute", "mic", "1"}));
    ASSERT_TRUE(RunUntil([&] { return m.GetSourceMute(rec, 0) == kSwitchOn; }));
    EXPECT_EQ(m.GetRecordingSource(), -1);  // the capture switch is off: no input selected
    m.SetRecordingSource(0);
    ASSERT_TRUE(RunUntil([&] {
        std::string mute;
        return PulseServer::Pactl({"get-source-mute", "mic"}, &mute) &&
               mute.find("no") != std::string::npos;
    }));
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace svt
