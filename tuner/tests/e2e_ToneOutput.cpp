// The reference tone through a real audio server: FluidSynth plays into a
// private PulseAudio server's null sink, and the sink's monitor is measured.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <cmath>
#include <cstdio>

#include "tuner/FluidSynthMidiOut.h"
#include "tuner/ReferenceTone.h"
#include "tuner/tests/support/PitchMeasure.h"
#include "tuner/tests/support/PrivatePulseServer.h"

namespace svt {
namespace {

// Plays A4 at -75 cents through the given drivers and returns the pitch
// heard at the server's sink (0 when nothing was heard).
double PlayAndMeasure(PrivatePulseServer& server, const FluidSynthMidiOut::Options& options) {
    FluidSynthMidiOut out(options);
    EXPECT_TRUE(out.Open()) << out.LastError();
    if (!out.IsOpen()) return 0.0;
    const QByteArray raw = server.Record(2.5, [&] { StartTone(out, 69, -0.75); });
    EndTone(out, 69);
    EXPECT_FALSE(out.IsOpen());

    EXPECT_EQ(raw.size(), qsizetype(2.5 * 44100) * 4);
    const float* samples = reinterpret_cast<const float*>(raw.constData());
    const size_t count = raw.size() / 4;
    size_t onset = 0;
    while (onset < count && std::fabs(samples[onset]) < 0.005f) ++onset;
    if (onset + size_t(1.5 * 44100) > count) {
        ADD_FAILURE() << "nothing was heard in time";
        return 0.0;
    }
    // From half a second to one and a half after the onset, as offline.
    const double hz = MeasurePitch(samples + onset + 22050, 44100, 44100.0, 60.0, 2000.0);
    std::printf("A4 at -75 cents through the audio server: %.2f Hz (%+.2f cents), onset %.0f ms\n",
                hz, Cents(hz, 421.35), onset * 1000.0 / 44100);
    return hz;
}

TEST(ToneOutputTest, SoundModeToneReachesTheAudioServerInTune) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PrivatePulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error().toStdString();

    const double hz = PlayAndMeasure(server, {});  // the program's choice: PulseAudio first
    RecordProperty("A4_minus_75_cents_through_server_Hz", std::to_string(hz));
    EXPECT_NEAR(Cents(hz, 421.35), 0.0, 6.0) << hz << " Hz";
}

TEST(ToneOutputTest, AlsaOutputPlaysTooWhenItIsTheOneLeft) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PrivatePulseServer server;  // ALSA's default device leads to it here
    ASSERT_TRUE(server.Running()) << server.Error().toStdString();
    FluidSynthMidiOut::Options options;
    options.audioDrivers = {"alsa"};
    const double hz = PlayAndMeasure(server, options);
    EXPECT_NEAR(Cents(hz, 421.35), 0.0, 6.0) << hz << " Hz";
}

TEST(ToneOutputTest, UnknownDriverIsSkippedForTheNextOne) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PrivatePulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error().toStdString();
    FluidSynthMidiOut::Options options;
    options.audioDrivers = {"no-such-driver", "pulseaudio"};
    FluidSynthMidiOut out(options);
    EXPECT_TRUE(out.Open()) << out.LastError();
    out.Close();
    EXPECT_FALSE(out.IsOpen());
}

}  // namespace
}  // namespace svt
