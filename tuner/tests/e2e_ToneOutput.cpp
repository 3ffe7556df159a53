// The reference tone through a real audio server: FluidSynth plays into a
// private PulseAudio server's null sink, and the sink's monitor is measured.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/PitchMeasure.h"
#include "testsupport/PulseServer.h"
#include "tuner/FluidSynthMidiOut.h"
#include "tuner/ReferenceTone.h"
#include "tuner/ToneFrequency.h"

namespace svt {
namespace {

using test::Cents;
using test::PulseServer;

constexpr double kRate = 44100.0;
constexpr double kRecordSeconds = 3.0;
// Offline the tone is within half a cent of its frequency over the stretch
// its keys are tuned on. Here the recording may begin after the note has
// (onset 0), and a loaded machine can break the stream up (the server plays
// silence where the synthesizer was late), so the longest unbroken part of
// that stretch is measured; the oboe's wavering mean over another stretch
// moves by a few tenths of a cent.
constexpr double kTolerance = 1.0;
constexpr double kShortestStretchSeconds = 1.0;
// Silence this long inside the tone is a break in the stream.
constexpr size_t kBreakFrames = 64;

struct Stretch {
    size_t begin = 0, end = 0;
    size_t size() const { return end - begin; }
};

// The longest part of [from, to) without a break.
Stretch LongestUnbroken(const float* samples, size_t from, size_t to) {
    Stretch best, current{from, from};
    size_t quiet = 0;
    for (size_t i = from; i < to; ++i) {
        quiet = std::fabs(samples[i]) < 1e-4f ? quiet + 1 : 0;
        if (quiet == kBreakFrames) current.end = i + 1 - kBreakFrames;
        if (quiet >= kBreakFrames) {
            if (current.size() > best.size()) best = current;
            current = {i + 1, i + 1};
        } else {
            current.end = i + 1;
        }
    }
    return current.size() > best.size() ? current : best;
}

// A private server with a null sink "spk" whose monitor the tests record.
void StartServer(PulseServer& server) {
    if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
    std::string error;
    ASSERT_TRUE(server.Start({"module-null-sink sink_name=spk rate=44100 channels=2"}, &error))
        << error;
}

// Plays A4 at -75 cents through the given drivers and returns the pitch
// heard at the server's sink (0 when nothing was heard).
double PlayAndMeasure(PulseServer& server, const FluidSynthMidiOut::Options& options) {
    FluidSynthMidiOut out(options);
    EXPECT_TRUE(out.Open()) << out.LastError();
    if (!out.IsOpen()) return 0.0;
    const std::vector<float> recorded =
        server.Record("spk.monitor", kRecordSeconds, [&] { StartTone(out, 69, -0.75); });
    EndTone(out, 69);
    EXPECT_FALSE(out.IsOpen());

    EXPECT_EQ(recorded.size(), size_t(kRecordSeconds * kRate));
    const float* samples = recorded.data();
    const size_t count = recorded.size();
    size_t onset = 0;
    while (onset < count && std::fabs(samples[onset]) < 0.005f) ++onset;
    // The stretch of the sample its keys are tuned on: from 0.2 s for 2 s,
    // a little longer since the bend is down.
    const double stretch = std::exp2(0.75 / 12.0);
    const size_t from = onset + size_t(0.2 * stretch * kRate);
    const size_t to = std::min(count, from + size_t(2.0 * stretch * kRate));
    const Stretch part = from < to ? LongestUnbroken(samples, from, to) : Stretch{};
    if (part.size() < size_t(kShortestStretchSeconds * kRate)) {
        ADD_FAILURE() << "no unbroken second of tone was heard (longest " << part.size() / kRate
                      << " s)";
        return 0.0;
    }
    const double hz = MeasureToneFrequency(samples + part.begin, part.size(), kRate, 421.35);
    std::printf(
        "A4 at -75 cents through the audio server: %.2f Hz (%+.2f cents), onset %.0f ms, "
        "measured %.2f s of %.2f\n",
        hz, Cents(hz, 421.35), onset * 1000.0 / kRate, part.size() / kRate, (to - from) / kRate);
    return hz;
}

TEST(ToneOutputTest, SoundModeToneReachesTheAudioServerInTune) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PulseServer server;
    StartServer(server);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;

    const double hz = PlayAndMeasure(server, {});  // the program's choice: PulseAudio first
    RecordProperty("A4_minus_75_cents_through_server_Hz", std::to_string(hz));
    EXPECT_NEAR(Cents(hz, 421.35), 0.0, kTolerance) << hz << " Hz";
}

TEST(ToneOutputTest, AlsaOutputPlaysTooWhenItIsTheOneLeft) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PulseServer server;  // ALSA's default device leads to it here
    StartServer(server);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    FluidSynthMidiOut::Options options;
    options.audioDrivers = {"alsa"};
    const double hz = PlayAndMeasure(server, options);
    EXPECT_NEAR(Cents(hz, 421.35), 0.0, kTolerance) << hz << " Hz";
}

TEST(ToneOutputTest, UnknownDriverIsSkippedForTheNextOne) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PulseServer server;
    StartServer(server);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    FluidSynthMidiOut::Options options;
    options.audioDrivers = {"no-such-driver", "pulseaudio"};
    FluidSynthMidiOut out(options);
    EXPECT_TRUE(out.Open()) << out.LastError();
    out.Close();
    EXPECT_FALSE(out.IsOpen());
}

}  // namespace
}  // namespace svt
