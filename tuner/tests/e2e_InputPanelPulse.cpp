// The input panel on a real sound server: a private PulseAudio server whose
// default source is a null source. A level set on the panel reaches the
// server, a volume change made with pactl moves the slider's pixels, and a
// server that goes away leaves the panel with no mixer.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "display/ResourceSkinImages.h"
#include "mixer/MixerBackend.h"
#include "testsupport/PulseServer.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"

namespace svt {
namespace {

using test::FakeTunerHost;

using test::PulseServer;

QImage SliderPixels(TunerView& view) {
    return view.Panel().Composite().Image().copy(622, 189, 22, 87);
}

TEST(InputPanelPulse, FollowsAndDrivesTheDefaultSource) {
    PulseServer server;
    std::string error;
    ASSERT_TRUE(server.Start({"module-null-sink sink_name=spk rate=44100 channels=2"}, &error))
        << error;
    ASSERT_TRUE(PulseServer::Pactl({"load-module", "module-null-source", "source_name=mic"}));
    ASSERT_TRUE(PulseServer::Pactl({"set-default-source", "mic"}));
    ASSERT_TRUE(PulseServer::Pactl({"set-source-volume", "mic", "65536"}));

    QTemporaryDir dir;
    ProfileStore store(dir.filePath("tuner.ini"));
    FakeTunerHost host;
    ResourceSkinImages skin;
    TunerView::Parts parts;
    parts.host = &host;
    parts.store = &store;
    parts.images = &skin;
    parts.mixerBackend = [&host] {
        return CreateMixerBackend(
            [&host](std::function<void()> call) { host.PostToUi(std::move(call)); });
    };
    TunerView view(std::move(parts));
    view.OnCreate();
    ASSERT_TRUE(view.HasMixer()) << host.errors.join("\n").toStdString();
    EXPECT_EQ(view.InputLevel(), 63);
    const QImage full = SliderPixels(view);

    // The panel sets the level: the server has it, and reports it back.
    view.SetLevel(128);
    std::string out;
    ASSERT_TRUE(PulseServer::Pactl({"get-source-volume", "mic"}, &out));
    EXPECT_NE(out.find(std::to_string(static_cast<int>(65536 * 128.0 / 255))), std::string::npos)
        << out;
    ASSERT_TRUE(host.RunUntil([&] { return view.InputLevel() == 32; }));

    // Another program changes it: the slider moves.
    ASSERT_TRUE(PulseServer::Pactl({"set-source-volume", "mic", "65536"}));
    ASSERT_TRUE(host.RunUntil([&] { return view.InputLevel() == 63; }));
    EXPECT_EQ(SliderPixels(view), full);
    ASSERT_TRUE(PulseServer::Pactl({"set-source-volume", "mic", "0"}));
    ASSERT_TRUE(host.RunUntil([&] { return view.InputLevel() == 0; }));
    EXPECT_NE(SliderPixels(view), full);

    // The server goes away: no mixer, the slider at 0, and the panel still answers.
    ASSERT_TRUE(PulseServer::Pactl({"set-source-volume", "mic", "65536"}));
    ASSERT_TRUE(host.RunUntil([&] { return view.InputLevel() == 63; }));
    ASSERT_TRUE(PulseServer::Pactl({"exit"}));
    ASSERT_TRUE(host.RunUntil([&] { return !view.HasMixer(); }));
    view.SetLevel(200);
    view.LevelUp();
    view.SelectMicrophone();
    EXPECT_EQ(view.InputLevel(), 0);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join("\n").toStdString();
}

}  // namespace
}  // namespace svt
