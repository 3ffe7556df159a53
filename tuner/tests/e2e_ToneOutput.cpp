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

TEST(ToneOutputTest, SoundModeToneReachesTheAudioServerInTune) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    PrivatePulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error().toStdString();

    FluidSynthMidiOut out;  // the program's own choice: PulseAudio, then ALSA
    ASSERT_TRUE(out.Open()) << out.LastError();
    const QByteArray raw = server.Record(2.5, [&] { StartTone(out, 69, -0.75); });
    EndTone(out, 69);
    EXPECT_FALSE(out.IsOpen());

    ASSERT_EQ(raw.size(), qsizetype(2.5 * 44100) * 4);
    const float* samples = reinterpret_cast<const float*>(raw.constData());
    const size_t count = raw.size() / 4;
    size_t onset = 0;
    while (onset < count && std::fabs(samples[onset]) < 0.005f) ++onset;
    ASSERT_LT(onset + size_t(1.5 * 44100), count) << "nothing was heard in time";
    // From half a second to one and a half after the onset, as offline.
    const double hz = MeasurePitch(samples + onset + 22050, 44100, 44100.0, 60.0, 2000.0);
    RecordProperty("A4_minus_75_cents_through_server_Hz", std::to_string(hz));
    std::printf("A4 at -75 cents through the audio server: %.2f Hz (%+.2f cents), onset %.0f ms\n",
                hz, Cents(hz, 421.35), onset * 1000.0 / 44100);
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
