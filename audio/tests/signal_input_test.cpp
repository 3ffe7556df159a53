// Capture without a sound card: input choice, sound-file reading, the tone
// and file signals, the looping buffer, and the engine on a paced tone.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "audio/AutoResetEvent.h"
#include "audio/BackendCaptureEngine.h"
#include "audio/CaptureChoice.h"
#include "audio/FileToneBackend.h"
#include "audio/LoopBuffer.h"
#include "audio/SoundFileStream.h"
#include "audio/tests/support/RecordingSink.h"
#include "testsupport/PitchMeasure.h"
#include "testsupport/TempDir.h"

namespace svt {
namespace {

using test::TempDir;

// Writes `frames` frames of a float file; `sample(i, c)` gives each value.
template <typename F>
void WriteFloatFile(const std::string& path, int rate, int channels, int frames, F sample) {
    // Frames are interleaved, so value (i, c) goes to index i * channels + c. For example, frame
    // 3, channel 1 of a stereo file lands at index 7.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // An ASSERT inside a void helper returns only from the helper, so a failed open ends this
    // function before the write but does not end the calling test.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) data[i * channels + c] = sample(i, c);
    }
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

TEST(CaptureChoiceTest, InputTextsAreToneFileOrDevice) {
    TempDir dir;
    const std::string wav = dir.File("a.wav");
    WriteFloatFile(wav, 44100, 1, 100, [](int, int) { return 0.0f; });

    CaptureChoice c;
    std::string error;
    ASSERT_TRUE(ParseCaptureInput("tone:82.41", &c, &error));
    EXPECT_EQ(c.kind, CaptureChoice::Kind::Tone);
    EXPECT_DOUBLE_EQ(c.toneHz, 82.41);
    ASSERT_TRUE(ParseCaptureInput(wav, &c, &error));
    EXPECT_EQ(c.kind, CaptureChoice::Kind::File);
    EXPECT_EQ(c.file, wav);
    // Text that is neither a tone: form nor the written file is kept whole as a device name.
    ASSERT_TRUE(ParseCaptureInput("Sine source at 440 Hz", &c, &error));
    EXPECT_EQ(c.kind, CaptureChoice::Kind::Device);
    EXPECT_EQ(c.device, "Sine source at 440 Hz");

    // Each malformed or rejected tone text, and the empty string, must fail and leave a message.
    // The error is cleared first so a message from an earlier case cannot pass the check.
    for (const char* bad : {"tone:", "tone:0", "tone:-5", "tone:abc", "tone:440Hz", "tone:nan",
                            "tone:22050", "tone:inf", ""}) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(ParseCaptureInput(bad, &c, &error));
        EXPECT_FALSE(error.empty());
    }

    // api starts at Pulse so the assignments below show that each parse changed it.
    AudioApi api = AudioApi::Pulse;
    EXPECT_TRUE(ParseAudioApi("alsa", &api, &error));
    EXPECT_EQ(api, AudioApi::Alsa);
    EXPECT_TRUE(ParseAudioApi("jack", &api, &error));
    EXPECT_EQ(api, AudioApi::Jack);
    // An unknown API name fails, and the message must quote the name given.
    EXPECT_FALSE(ParseAudioApi("oss", &api, &error));
    EXPECT_NE(error.find("oss"), std::string::npos);
}

TEST(CaptureChoiceTest, EnvironmentPicksApiAndInput) {
    // Overwrite flag 1 replaces any inherited value. Both variables are unset at the end so later
    // tests in the process do not see them.
    setenv("SVT_AUDIO_API", "alsa", 1);
    setenv("SVT_AUDIO_INPUT", "tone:440", 1);
    CaptureChoice c;
    std::string error;
    EXPECT_TRUE(ApplyCaptureEnvironment(&c, &error));
    EXPECT_EQ(c.api, AudioApi::Alsa);
    EXPECT_EQ(c.kind, CaptureChoice::Kind::Tone);
    // Only the API is made invalid; the call must report failure even though the input variable is
    // still valid.
    setenv("SVT_AUDIO_API", "nonsense", 1);
    EXPECT_FALSE(ApplyCaptureEnvironment(&c, &error));
    unsetenv("SVT_AUDIO_API");
    unsetenv("SVT_AUDIO_INPUT");
}

// The process's input is chosen once: the environment's choice on first use,
// after which it stays.
TEST(CaptureChoiceTest, DefaultFactoryUsesTheEnvironmentOnceForTheProcess) {
    // The variable is read when the factory is made: it is unset before factory() runs, yet the
    // engine still reports tone:330.
    setenv("SVT_AUDIO_INPUT", "tone:330", 1);
    const CaptureEngineFactory factory = DefaultCaptureEngineFactory();
    unsetenv("SVT_AUDIO_INPUT");
    std::unique_ptr<CaptureEngine> engine = factory();
    ASSERT_NE(engine, nullptr);
    test::RecordingSink sink;
    ASSERT_EQ(engine->Init(&sink, 2048), 0);
    // The cast relies on the default factory building a BackendCaptureEngine.
    EXPECT_EQ(static_cast<BackendCaptureEngine&>(*engine).DeviceId(), "tone:330");

    // A different tone offered after the first use must be refused, because the input stays fixed
    // for the process.
    CaptureChoice other;
    other.kind = CaptureChoice::Kind::Tone;
    other.toneHz = 500.0;
    std::string error;
    EXPECT_FALSE(SelectCaptureInput(MakeCaptureBackend(other, &error)));
}

// The whole file through the stream, as the analyzer reads it.
bool ReadSoundFile(const std::string& path, std::vector<int16_t>* samples, std::string* error) {
    // On failure Open returns null with error filled in, and that message is passed up unchanged.
    auto stream = SoundFileStream::Open(path, error);
    if (!stream) return false;
    // Reads in chunks of 1000 until Read returns 0. The stream's error is copied out whether or
    // not it failed, so the caller sees why a read stopped.
    int16_t chunk[1000];
    while (const size_t n = stream->Read(chunk, 1000))
        samples->insert(samples->end(), chunk, chunk + n);
    *error = stream->Error();
    return !stream->Failed();
}

TEST(SoundFileStreamTest, ConvertsRateAndChannelsAndSilencesNaN) {
    TempDir dir;
    const std::string path = dir.File("stereo48k.wav");
    // One second of 1000 Hz at 48 kHz, the right channel inverted except for
    // a NaN burst that must come out as silence, not noise.
    WriteFloatFile(path, 48000, 2, 48000, [](int i, int c) {
        // Both channels carry the same 0.5 sine, so the single output channel should follow it
        // apart from the burst.
        const float v =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / 48000));
        // Ten right-channel frames, 2000 to 2009 at 48 kHz, are NaN. At 44.1 kHz they fall near
        // sample 2000 × 44100 / 48000 ≈ 1838, inside the window skipped below.
        if (c == 1 && i >= 2000 && i < 2010) return std::numeric_limits<float>::quiet_NaN();
        return v;
    });
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(ReadSoundFile(path, &samples, &error)) << error;
    // 48000 frames at 48 kHz make one second, so about 44100 samples at 44.1 kHz; 4 samples of
    // slack allow for the converter's edges.
    EXPECT_NEAR(static_cast<double>(samples.size()), 44100.0, 4.0);
    EXPECT_NEAR(test::MeasurePitch(samples), 1000.0, 0.05);
    // Away from the file's edges every sample follows the sine: a NaN smeared
    // by the rate converter would blank a long stretch.
    double worst = 0.0;
    // The first and last 1000 samples are left out, since they sit at the file's edges.
    for (size_t i = 1000; i + 1000 < samples.size(); ++i) {
        if (i > 1750 && i < 1950) continue;  // the burst itself: one channel silent
        // Each sample is compared with the ideal sine at 44.1 kHz with a peak of 16383.5; the
        // worst gap must stay under 200.
        const double expected = 16383.5 * std::sin(2 * std::numbers::pi * 1000.0 * i / 44100);
        worst = std::max(worst, std::abs(samples[i] - expected));
    }
    EXPECT_LT(worst, 200.0);
}

TEST(SoundFileStreamTest, UnreadableFilesGiveAMessageNamingThem) {
    TempDir dir;
    const std::string garbage = dir.File("garbage.wav");
    FILE* f = fopen(garbage.c_str(), "wb");
    fputs("not a sound file at all", f);
    fclose(f);
    // A missing file and one holding plain text must both fail, each with a message that contains
    // its path.
    for (const std::string& path : {dir.File("missing.wav"), garbage}) {
        std::vector<int16_t> samples;
        std::string error;
        EXPECT_FALSE(ReadSoundFile(path, &samples, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    CaptureChoice c;
    c.kind = CaptureChoice::Kind::File;
    c.file = garbage;
    std::string error;
    // A file input that cannot be read fails when the backend is made, returning null with a
    // message.
    EXPECT_EQ(MakeCaptureBackend(c, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SignalTest, ToneHasItsFrequencyAcrossChunksAndFilesLoop) {
    std::vector<int16_t> out(44100 * 2);
    double phase = 0.0;
    // Rendered in odd-sized chunks: the phase must carry over.
    for (size_t at = 0; at < out.size(); at += 333) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(333, out.size() - at));
        RenderTone(82.41, &phase, out.data() + at, n);
    }
    EXPECT_NEAR(test::MeasurePitch(out), 82.41, 0.01);

    TempDir dir;
    const std::string path = dir.File("three.wav");
    // Three samples at (i + 1) / 32768, which the test expects to read back as 1, 2 and 3.
    WriteFloatFile(path, 44100, 1, 3, [](int i, int) { return (i + 1) / 32768.0f; });
    std::string error;
    LoopedFile looped(SoundFileStream::Open(path, &error));
    std::vector<int16_t> got(7);
    // Four samples and then three cross the file's end twice: 1 2 3 1, then 2 3 1. This shows the
    // loop position carries over between Render calls.
    ASSERT_TRUE(looped.Render(got.data(), 4, &error)) << error;
    ASSERT_TRUE(looped.Render(got.data() + 4, 3, &error)) << error;
    EXPECT_EQ(got, (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
}

TEST(LoopBufferTest, WritesWrapAndSignalPassedOffsetsOnly) {
    // The subclass exists only to supply Start; 16 bytes hold eight 16-bit samples.
    class Buffer final : public LoopBuffer {
      public:
        using LoopBuffer::LoopBuffer;
        int32_t Start() override { return 0; }
    } buffer(16);
    EventGroup group;
    AutoResetEvent notify(group), never(group);
    // Both offsets signal the same event. never is set by hand so that a wait with no notification
    // pending returns 1 instead of blocking.
    const NotificationPosition positions[] = {{7, &notify}, {15, &notify}};
    ASSERT_EQ(buffer.SetNotificationPositions(positions), 0);

    const int16_t first[] = {1, 2, 3};  // bytes 0..5: no offset reached
    buffer.Write(first, 3);
    uint32_t cursor = 0;
    ASSERT_EQ(buffer.GetReadCursor(&cursor), 0);
    // Three samples move the cursor to byte 6, short of offset 7. WaitAny then returns never's
    // index 1, which also consumes its auto-reset signal.
    EXPECT_EQ(cursor, 6u);
    never.Set();
    EXPECT_EQ(group.WaitAny(notify, never), 1);

    const int16_t second[] = {4, 5, 6, 7, 8, 9, 10};  // bytes 6..19: passes 7 and 15
    buffer.Write(second, 7);
    ASSERT_EQ(buffer.GetReadCursor(&cursor), 0);
    // Seven more samples fill slots 3 to 7 and wrap into slots 0 and 1, so the cursor is (6 + 14)
    // mod 16 = 4. Offsets 7 and 15 were both passed, so notify is set.
    EXPECT_EQ(cursor, 4u);
    EXPECT_EQ(group.WaitAny(notify, never), 0);

    CaptureRegion a, b;
    // Twelve bytes from offset 8 run past the buffer's end. The first 8 bytes go in a (slots 4 to
    // 7, holding 5 to 8), and the wrapped 4 bytes go in b (slots 0 and 1, holding 9 and 10).
    ASSERT_EQ(buffer.Lock(8, 12, &a, &b), 0);
    ASSERT_EQ(a.bytes, 8u);
    ASSERT_EQ(b.bytes, 4u);
    int16_t got[6];
    std::memcpy(got, a.data, 8);
    std::memcpy(got + 4, b.data, 4);
    EXPECT_EQ(std::vector<int16_t>(got, got + 6), (std::vector<int16_t>{5, 6, 7, 8, 9, 10}));
    EXPECT_NE(buffer.Lock(16, 2, &a, &b), 0);  // outside the buffer

    // After Fail the cursor query returns an error, and notify is set so a waiting reader wakes
    // and sees it.
    buffer.Fail();
    EXPECT_NE(buffer.GetReadCursor(&cursor), 0);
    EXPECT_EQ(group.WaitAny(notify, never), 0);  // the reader is woken to find out
}

TEST(FileToneCaptureTest, EngineCapturesAPacedToneInWholeBlocks) {
    CaptureChoice choice;
    choice.kind = CaptureChoice::Kind::Tone;
    choice.toneHz = 440.0;
    std::string error;
    auto backend = MakeCaptureBackend(choice, &error);
    ASSERT_NE(backend, nullptr);
    CaptureDeviceTable table;
    test::RecordingSink sink;
    BackendCaptureEngine engine(backend, table);
    ASSERT_EQ(engine.Init(&sink, 2048), 0);
    EXPECT_EQ(engine.DeviceId(), "tone:440");
    ASSERT_EQ(engine.Start(), 0);
    // Eight blocks of 2048 show the paced tone keeps flowing. Each delivery must be a whole number
    // of blocks, and the joined samples must measure 440 Hz.
    ASSERT_TRUE(sink.WaitForSamples(8 * 2048));
    engine.Stop();
    EXPECT_EQ(engine.Close(), 0);
    for (uint32_t count : sink.Calls()) EXPECT_EQ(count % 2048, 0u);
    EXPECT_NEAR(test::MeasurePitch(sink.Samples()), 440.0, 0.01);
}

}  // namespace
}  // namespace svt
