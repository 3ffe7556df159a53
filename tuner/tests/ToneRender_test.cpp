// Renders the reference tone offline with the real synthesizer and soundfont,
// driven by the same message functions as Sound mode, and measures it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/PitchMeasure.h"
#include "tuner/FluidSynthMidiOut.h"
#include "tuner/ReferenceTone.h"
#include "tuner/ToneFrequency.h"

namespace svt {
namespace {

using test::Cents;
using test::ToneAmplitude;

constexpr double kRate = 44100.0;
// Each key is retuned against the soundfont's own sample tuning (its oboe
// sounds 4.5 cents flat at A4 untuned, 17 cents sharp at the top), and the
// wheel bends by exactly its sensitivity. The measurement itself errs by a
// few hundredths of a cent (ToneFrequency_test).
constexpr double kKeyTolerance = 0.5;
// The oboe sample's own pitch wavers (5 cents within a tenth of a second);
// bent, the same time plays a different stretch of it, whose mean differs
// by up to a cent.
constexpr double kBentTolerance = 1.5;

// A4 = 440 Hz shifted by the calibration in semitones, for MIDI note n.
double Expected(int note, double calibration) {
    return 440.0 * std::exp2((note - 69 + calibration) / 12.0);
}

class ToneRenderTest : public ::testing::Test {
  protected:
    void SetUp() override { Load(kDefaultSoundfont); }

    void Load(const std::string& soundfont) {
        if (!QFile::exists(QString::fromStdString(soundfont)))
            GTEST_SKIP() << "no soundfont at " << soundfont;
        FluidSynthMidiOut::Options options;
        options.soundfont = soundfont;
        options.audioDrivers.clear();  // offline: the test pulls the sound
        synth = std::make_unique<FluidSynthMidiOut>(options);
        ASSERT_TRUE(synth->Open()) << synth->LastError();
    }

    // Renders `seconds` and returns the left channel.
    std::vector<float> Render(double seconds) {
        const int frames = static_cast<int>(seconds * kRate);
        std::vector<float> left(frames), right(frames);
        EXPECT_TRUE(synth->Render(left.data(), right.data(), frames));
        return left;
    }

    // The mean frequency of a tone near `nominal` Hz.
    static double PitchOf(const std::vector<float>& x, double fromSeconds, double seconds,
                          double nominal) {
        return MeasureToneFrequency(x.data() + size_t(fromSeconds * kRate), size_t(seconds * kRate),
                                    kRate, nominal);
    }

    std::unique_ptr<FluidSynthMidiOut> synth;
};

// A4 three quarters of a semitone down, over the stretch the key is tuned
// on (longer when bent down, so the same part of the sample plays), and
// against the same note unbent: the bend is exact.
TEST_F(ToneRenderTest, A4AtMinus75CentsSoundsAt421Hz) {
    const double stretch = std::exp2(0.75 / 12.0);
    StartTone(*synth, 69, -0.75);
    const double hz = PitchOf(Render(2.2 * stretch), 0.2 * stretch, 2.0 * stretch, 421.35);
    RecordProperty("A4_minus_75_cents_Hz", std::to_string(hz));
    EXPECT_NEAR(Cents(hz, 421.35), 0.0, kKeyTolerance) << hz << " Hz";

    FluidSynthMidiOut::Options options;
    options.audioDrivers.clear();
    FluidSynthMidiOut plain(options);
    ASSERT_TRUE(plain.Open());
    StartTone(plain, 69, 0.0);
    std::vector<float> left(size_t(2.2 * kRate)), right(left.size());
    ASSERT_TRUE(plain.Render(left.data(), right.data(), int(left.size())));
    const double uncalibrated = PitchOf(left, 0.2, 2.0, 440.0);
    EXPECT_NEAR(Cents(hz, uncalibrated), -75.0, kKeyTolerance) << hz << " against " << uncalibrated;
    std::printf("A4 at -75 cents: %.3f Hz (%+.3f cents); uncalibrated %.3f Hz; bend %.3f cents\n",
                hz, Cents(hz, 421.35), uncalibrated, Cents(hz, uncalibrated));
}

// Every key of the keyboard is heard at its calibrated frequency, at the
// calibrations a user may set (up to six semitones either way). The oboe's own
// pitch wavers, so each key is measured over the same stretch of its sample
// whatever the bend: the stretch is rendered longer when the bend is down.
class ToneSweepTest : public ToneRenderTest, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override { Load(GetParam()); }
};

TEST_P(ToneSweepTest, EveryKeySoundsAtItsCalibratedFrequency) {
    struct Sweep {
        double calibration;
        int step;  // every key at 0, every third elsewhere (both ends always)
    };
    const Sweep sweeps[] = {{0.0, 1},  {-0.75, 3}, {0.37, 3}, {2.5, 3},
                            {-2.5, 3}, {6.0, 3},   {-6.0, 3}};
    int offset = 0;
    for (const Sweep& sweep : sweeps) {
        // The calibrations with a step take turns over the keys between the
        // ends, so that together they cover every key.
        std::vector<int> keys = {21, 108};
        for (int key = 22 + offset++ % sweep.step; key < 108; key += sweep.step)
            keys.push_back(key);
        const double stretch = std::exp2(-sweep.calibration / 12.0);
        double worst = 0.0;
        int worstKey = 0;
        for (const int key : keys) {
            ASSERT_TRUE(synth->Open());
            StartTone(*synth, key, sweep.calibration);
            const double expected = Expected(key, sweep.calibration);
            const std::vector<float> x = Render(2.2 * stretch);
            const double cents =
                Cents(PitchOf(x, 0.2 * stretch, 2.0 * stretch, expected), expected);
            EXPECT_NEAR(cents, 0.0, kKeyTolerance)
                << "key " << key << ", calibration " << sweep.calibration;
            EndTone(*synth, key);
            if (std::fabs(cents) > std::fabs(worst)) {
                worst = cents;
                worstKey = key;
            }
        }
        std::printf("calibration %+.2f: %zu keys, worst %+.3f cents (key %d)\n", sweep.calibration,
                    keys.size(), worst, worstKey);
    }
}

// The small soundfont (whose oboe has no sample below C2) and, where
// installed, the large one; SVT_TONE_SOUNDFONT names another to check.
std::vector<std::string> Soundfonts() {
    std::vector<std::string> fonts = {kDefaultSoundfont, "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    if (const char* other = std::getenv("SVT_TONE_SOUNDFONT")) fonts.push_back(other);
    return fonts;
}

INSTANTIATE_TEST_SUITE_P(Soundfonts, ToneSweepTest, ::testing::ValuesIn(Soundfonts()),
                         [](const auto& info) { return "font" + std::to_string(info.index); });

TEST_F(ToneRenderTest, CalibrationRetunesTheHeldNote) {
    StartTone(*synth, 60, 0.0);
    const double reference = PitchOf(Render(1.0), 0.4, 0.6, Expected(60, 0.0));
    const int voices = synth->ActiveVoices();
    ASSERT_GT(voices, 0);
    for (const double calibration : {0.5, -6.0, 6.0, -0.75}) {
        PitchBend(*synth, calibration);
        const std::vector<float> bent = Render(0.6);
        EXPECT_NEAR(Cents(PitchOf(bent, 0.1, 0.5, Expected(60, calibration)), reference),
                    calibration * 100, kBentTolerance)
            << "calibration " << calibration;
        EXPECT_EQ(synth->ActiveVoices(), voices) << "a bend must not strike the note again";
    }
}

TEST_F(ToneRenderTest, ChangeNoteStrikesTheNewNoteAndSilencesTheOld) {
    StartTone(*synth, 69, -0.75);
    const std::vector<float> before = Render(1.0);
    ChangeNote(*synth, 69, 64);
    const std::vector<float> after = Render(2.0);

    const double oldHz = Expected(69, -0.75);
    const double newHz = Expected(64, -0.75);  // E4, 315.6 Hz
    const double hz = PitchOf(after, 0.5, 1.0, newHz);
    EXPECT_NEAR(Cents(hz, newHz), 0.0, kBentTolerance) << hz << " Hz";

    const size_t half = size_t(0.5 * kRate);
    const double oldBefore = ToneAmplitude(before.data() + half, half, kRate, oldHz);
    const double oldAfter = ToneAmplitude(after.data() + 3 * half, half, kRate, oldHz);
    const double newAfter = ToneAmplitude(after.data() + 3 * half, half, kRate, newHz);
    EXPECT_GT(oldBefore, 20 * oldAfter) << oldBefore << " then " << oldAfter;
    EXPECT_GT(newAfter, 20 * oldAfter) << newAfter << " against " << oldAfter;

    // Picking the sounding key again strikes it anew: a new voice starts
    // while the old one dies away, and the count falls back afterwards.
    const int voices = synth->ActiveVoices();
    ChangeNote(*synth, 64, 64);
    Render(0.01);
    EXPECT_GT(synth->ActiveVoices(), voices);
    Render(2.0);
    EXPECT_EQ(synth->ActiveVoices(), voices);
}

TEST_F(ToneRenderTest, EndToneSilencesAndCloses) {
    StartTone(*synth, 69, 0.0);
    Render(0.5);
    EndTone(*synth, 69);
    EXPECT_FALSE(synth->IsOpen());
    synth->ShortMsg(PackShortMsg(kNoteOn, 69, 127));  // ignored once closed
    float l = 0, r = 0;
    EXPECT_FALSE(synth->Render(&l, &r, 1));
    // It opens again for the next Sound mode.
    ASSERT_TRUE(synth->Open());
    StartTone(*synth, 57, 0.0);
    EXPECT_NEAR(Cents(PitchOf(Render(1.0), 0.3, 0.7, 220.0), 220.0), 0.0, kKeyTolerance);
}

// The corrections measured once are read back from the cache file by the
// next start; a damaged file is measured anew and rewritten.
TEST(FluidSynthMidiOutTest, KeyCorrectionsAreKeptInTheCacheFile) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    QTemporaryDir dir;
    FluidSynthMidiOut::Options options;
    options.audioDrivers.clear();
    options.tuningCache = dir.filePath("Sonvale/key-tuning.txt").toStdString();
    const auto tuningWith = [&options] {
        FluidSynthMidiOut out(options);
        EXPECT_TRUE(out.Open()) << out.LastError();
        return out.Tuning();
    };
    const KeyTuning measured = tuningWith();
    ASSERT_TRUE(measured.measured.test(69));

    // The file names the soundfont it was measured from.
    std::ifstream file(options.tuningCache);
    std::string header, identity;
    std::getline(file, header);
    std::getline(file, identity);
    ASSERT_EQ(identity.rfind("soundfont " + options.soundfont + "|", 0), 0u) << identity;
    const std::string id = identity.substr(std::string("soundfont ").size());
    const auto stored = ReadKeyTuning(options.tuningCache, id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->cents, measured.cents);
    EXPECT_EQ(stored->octaves, measured.octaves);

    // A valid file for this soundfont is what the next start plays with.
    KeyTuning marked = measured;
    marked.cents[69] = 12.5;
    ASSERT_TRUE(WriteKeyTuning(options.tuningCache, id, marked));
    EXPECT_EQ(tuningWith().cents[69], 12.5);

    std::ofstream(options.tuningCache) << "junk\n";
    EXPECT_EQ(tuningWith().cents, measured.cents);
    const auto rewritten = ReadKeyTuning(options.tuningCache, id);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->cents, measured.cents);
}

TEST(FluidSynthMidiOutTest, OpenFailsCleanlyWithoutAUsableSoundfont) {
    QTemporaryDir dir;
    QFile junk(dir.path() + "/junk.sf2");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF this is not a soundfont");
    junk.close();
    for (const QString& path : {dir.path() + "/missing.sf2", dir.path(), junk.fileName()}) {
        FluidSynthMidiOut::Options options;
        options.soundfont = path.toStdString();
        options.audioDrivers.clear();
        FluidSynthMidiOut out(options);
        EXPECT_FALSE(out.Open()) << path.toStdString();
        EXPECT_FALSE(out.IsOpen());
        EXPECT_NE(out.LastError().find("soundfont"), std::string::npos) << out.LastError();
        out.ShortMsg(PackShortMsg(kNoteOn, 69, 127));  // harmless while closed
        out.Close();
    }
}

TEST(FluidSynthMidiOutTest, OpenFailsWithoutAudioOutput) {
    if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
    QTemporaryDir dir;
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toUtf8());
    FluidSynthMidiOut::Options options;
    options.audioDrivers = {"pulseaudio"};
    FluidSynthMidiOut out(options);
    EXPECT_FALSE(out.Open());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_NE(out.LastError().find("no audio output"), std::string::npos) << out.LastError();
    if (oldServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", oldServer);
}

}  // namespace
}  // namespace svt
