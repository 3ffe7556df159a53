// Capture through RtAudio from a private PulseAudio server started by the
// test: sine sources at several frequencies and a FIFO source fed by the
// test, each checked for its pitch; then the server dies mid-capture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

#include "audio/BackendCaptureEngine.h"
#include "audio/RtAudioBackend.h"
#include "audio/tests/support/RecordingSink.h"
#include "testsupport/PitchMeasure.h"
#include "testsupport/PulseServer.h"

namespace svt {
namespace {

using test::PulseServer;
using test::RecordingSink;

class PulseCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed; skipped";
        signal(SIGPIPE, SIG_IGN);  // the FIFO writer outlives a killed server
        std::string error;
        ASSERT_TRUE(
            server.Start({"module-null-sink sink_name=spk",
                          "module-sine-source source_name=a440 rate=44100 frequency=440",
                          "module-sine-source source_name=a110 rate=44100 frequency=110",
                          "module-sine-source source_name=c1000 rate=44100 frequency=1000",
                          "module-pipe-source source_name=fifo file=" + server.PathFor("fifo") +
                              " format=s16le rate=44100 channels=1"},
                         &error))
            << error;
    }

    void TearDown() override {
        feeding = false;
        if (feeder.joinable()) feeder.join();
    }

    // Feeds the FIFO source in real time (the pipe's capacity paces it) with
    // a tone plus a little noise, like a quiet recording. The pipe is opened
    // and written without blocking, so the feeder always sees `feeding` go
    // false, even when the server has stopped reading or never opened it.
    void FeedFifo(double hz) {
        feeder = std::thread([this, hz] {
            const std::string path = server.PathFor("fifo");
            int fd = -1;
            while (feeding && fd < 0) {
                fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (fd < 0) return;
            std::mt19937 random(7);
            std::normal_distribution<double> noise(0.0, 150.0);
            std::vector<int16_t> chunk(1024);
            uint64_t n = 0;
            while (feeding) {
                for (int16_t& s : chunk) {
                    const double t = static_cast<double>(n++) / 44100.0;
                    s = static_cast<int16_t>(std::lround(
                        12000.0 * std::sin(2 * std::numbers::pi * hz * t) + noise(random)));
                }
                const char* bytes = reinterpret_cast<const char*>(chunk.data());
                size_t done = 0;
                while (feeding && done < chunk.size() * 2) {
                    pollfd ready{fd, POLLOUT, 0};
                    if (poll(&ready, 1, 50) <= 0) continue;  // re-check `feeding`
                    const ssize_t w = write(fd, bytes + done, chunk.size() * 2 - done);
                    if (w < 0 && errno != EAGAIN) {
                        close(fd);
                        return;
                    }
                    if (w > 0) done += static_cast<size_t>(w);
                }
            }
            close(fd);
        });
    }

    // The newest `seconds` of what one device delivers.
    std::vector<int16_t> CaptureFrom(const std::string& id, double seconds) {
        auto backend = std::make_shared<RtAudioBackend>(AudioApi::Pulse, id);
        CaptureDeviceTable table;
        RecordingSink sink;
        BackendCaptureEngine engine(backend, table);
        EXPECT_EQ(engine.Init(&sink, 2048), 0) << id;
        EXPECT_EQ(engine.DeviceId(), id);
        EXPECT_EQ(engine.Start(), 0);
        const auto wanted = static_cast<size_t>(seconds * 44100) + 8 * 2048;  // skip the start
        EXPECT_TRUE(sink.WaitForSamples(wanted)) << id;
        engine.Stop();
        EXPECT_EQ(engine.Close(), 0);
        for (uint32_t count : sink.Calls()) EXPECT_EQ(count % 2048, 0u);
        std::vector<int16_t> samples = sink.Samples();
        const size_t keep = static_cast<size_t>(seconds * 44100);
        if (samples.size() > keep) samples.erase(samples.begin(), samples.end() - keep);
        return samples;
    }

    PulseServer server;
    std::atomic<bool> feeding{true};
    std::thread feeder;
};

std::string FindDevice(const std::vector<CaptureDeviceInfo>& devices, const std::string& part) {
    for (const CaptureDeviceInfo& d : devices) {
        if (d.id.find(part) != std::string::npos) return d.id;
    }
    return {};
}

TEST_F(PulseCaptureTest, EachSourceIsCapturedAtItsPitch) {
    RtAudioBackend all(AudioApi::Pulse);
    const std::vector<CaptureDeviceInfo> devices = all.ListDevices();
    ASSERT_GE(devices.size(), 4u);
    for (const CaptureDeviceInfo& d : devices) {
        EXPECT_EQ(d.id.find("Monitor of"), std::string::npos) << "a monitor is listed: " << d.id;
    }
    // The default input comes first: the first source loaded.
    EXPECT_NE(devices.front().id.find("440"), std::string::npos) << devices.front().id;

    for (double hz : {440.0, 110.0, 1000.0}) {
        SCOPED_TRACE(hz);
        const std::string id = FindDevice(devices, std::to_string(static_cast<int>(hz)) + " Hz");
        ASSERT_FALSE(id.empty());
        EXPECT_NEAR(test::MeasurePitch(CaptureFrom(id, 1.0)), hz, 0.02);
    }

    FeedFifo(196.0);
    const std::string fifo = FindDevice(devices, "fifo");
    ASSERT_FALSE(fifo.empty()) << "no FIFO source among " << devices.size() << " devices";
    EXPECT_NEAR(test::MeasurePitch(CaptureFrom(fifo, 1.0)), 196.0, 0.2);
}

// A sine source has a fixed latency of two seconds and hands over its sound
// two seconds at a time; a FIFO source reads the pipe as it is fed. Both
// must reach the capture thread at the pace of real time, block by block,
// not a burst that laps the capture buffer and is mostly lost. The count is
// taken over four seconds of wall time measured by the test itself, after
// the first block, so a loaded machine that delays the test only lengthens
// the window; 60 % of real time leaves room for a slow start, while the
// loss this guards against delivers about a quarter. Each block costs the
// sink a few milliseconds, as the pitch analysis does: an idle sink drains
// even a burst in time, a working one cannot.
TEST_F(PulseCaptureTest, LiveCaptureKeepsUpWithRealTime) {
    RtAudioBackend all(AudioApi::Pulse);
    const std::vector<CaptureDeviceInfo> devices = all.ListDevices();
    FeedFifo(330.0);
    for (const char* source : {"440 Hz", "fifo"}) {
        SCOPED_TRACE(source);
        const std::string id = FindDevice(devices, source);
        ASSERT_FALSE(id.empty());
        auto backend = std::make_shared<RtAudioBackend>(AudioApi::Pulse, id);
        CaptureDeviceTable table;
        RecordingSink sink;
        sink.keepSamples = false;
        sink.onBlock = [](const int16_t*, uint32_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        };
        BackendCaptureEngine engine(backend, table);
        ASSERT_EQ(engine.Init(&sink, 2048), 0);
        ASSERT_EQ(engine.Start(), 0);
        ASSERT_TRUE(sink.WaitForSamples(2048));

        const size_t before = sink.SampleCount();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const size_t delivered = sink.SampleCount() - before;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        engine.Stop();
        EXPECT_EQ(engine.Close(), 0);

        const double realTime = elapsed.count() * 44100;
        EXPECT_GE(static_cast<double>(delivered), 0.6 * realTime)
            << delivered / 2048 << " blocks in " << elapsed.count() << " s";
    }
}

TEST_F(PulseCaptureTest, MissingDeviceIsReportedAsNoDevice) {
    auto backend = std::make_shared<RtAudioBackend>(AudioApi::Pulse, "No such microphone");
    CaptureDeviceTable table;
    RecordingSink sink;
    BackendCaptureEngine engine(backend, table);
    EXPECT_EQ(engine.Init(&sink, 2048), kCaptureNoDevice);
}

TEST_F(PulseCaptureTest, ServerDeathWhileCapturingReportsMinus12AndEndsTheThread) {
    auto backend = std::make_shared<RtAudioBackend>(AudioApi::Pulse);
    CaptureDeviceTable table;
    RecordingSink sink;
    sink.keepSamples = false;
    BackendCaptureEngine engine(backend, table);
    ASSERT_EQ(engine.Init(&sink, 2048), 0);
    ASSERT_EQ(engine.Start(), 0);
    ASSERT_TRUE(sink.WaitForSamples(4 * 2048));

    server.Kill();
    ASSERT_TRUE(sink.WaitForError(kCaptureReadError, std::chrono::seconds(20)));
    ASSERT_TRUE(sink.WaitForThreadStops(1));
    EXPECT_EQ(engine.Stop(), 0);
    EXPECT_EQ(engine.Close(), 0);
    EXPECT_FALSE(CaptureThreadAlive());
}

// A server that hangs instead of dying leaves the library's read blocked:
// the stream stops calling back, which the backend reports as a read
// failure, and closing does not wait for the blocked read.
TEST_F(PulseCaptureTest, FrozenServerReportsMinus12AndCloseDoesNotHang) {
    auto backend = std::make_shared<RtAudioBackend>(AudioApi::Pulse);
    CaptureDeviceTable table;
    RecordingSink sink;
    sink.keepSamples = false;
    BackendCaptureEngine engine(backend, table);
    ASSERT_EQ(engine.Init(&sink, 2048), 0);
    ASSERT_EQ(engine.Start(), 0);
    ASSERT_TRUE(sink.WaitForSamples(4 * 2048));

    server.Freeze();
    ASSERT_TRUE(sink.WaitForError(kCaptureReadError, std::chrono::seconds(30)));
    ASSERT_TRUE(sink.WaitForThreadStops(1));
    EXPECT_EQ(engine.Stop(), 0);
    EXPECT_EQ(engine.Close(), 0);
    EXPECT_FALSE(CaptureThreadAlive());
}

}  // namespace
}  // namespace svt
