// Runs the built svtuner-analyze on small generated sound files and compares
// its output with the stored goldens (SVT_UPDATE_GOLDEN=1 rewrites them).
// Also checks that bad input gives exit status 2, one line on stderr and
// nothing on stdout.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/RunProgram.h"
#include "testsupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

using svt::test::ProgramRun;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyzeProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { dir_ = std::make_unique<svt::test::TempDir>(); }
    static void TearDownTestSuite() { dir_.reset(); }

    static fs::path Path(const std::string& name) { return dir_->Path() / name; }

    // `args` is shell words: quoted paths stay whole.
    static ProgramRun Exec(const std::string& args) {
        return svt::test::RunProgram({"sh", "-c", std::string("'") + SVT_ANALYZE_EXE + "' " + args},
                                     dir_->Path().string());
    }

    // Writes `frames` frames of `channels` channels at `rate`, sample value
    // from gen(frame, channel) in -1..1, as 16-bit PCM or 32-bit float WAV.
    static void WriteWav(const std::string& name, int rate, int channels, int frames, bool asFloat,
                         const std::function<double(int, int)>& gen) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | (asFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
        SNDFILE* f = sf_open(Path(name).c_str(), SFM_WRITE, &info);
        ASSERT_TRUE(f) << sf_strerror(nullptr);
        std::vector<float> buf(static_cast<size_t>(frames) * channels);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                buf[static_cast<size_t>(i) * channels + c] = gen(i, c);
        sf_writef_float(f, buf.data(), frames);
        sf_close(f);
    }

    static void ExpectGolden(const std::string& args, const std::string& golden) {
        const ProgramRun r = Exec(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const fs::path file = fs::path(SVT_GOLDEN_DIR) / golden;
        if (const char* update = std::getenv("SVT_UPDATE_GOLDEN"); update && *update == '1') {
            std::ofstream(file, std::ios::binary) << r.out;
            return;
        }
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(r.out, ReadAll(file)) << "svtuner-analyze " << args;
    }

    static inline std::unique_ptr<svt::test::TempDir> dir_;
};

constexpr double kTwoPi = 2 * std::numbers::pi;

// Deterministic white noise in -1..1.
double Noise(uint32_t i) {
    uint32_t x = i * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x & 0xffff) / 32768.0 - 1.0;
}

TEST_F(AnalyzeProgram, SineA4InTextAndJson) {
    WriteWav("a4.wav", 44100, 1, 22050, false,
             [](int i, int) { return 0.5 * std::sin(kTwoPi * 440.0 * i / 44100); });
    ExpectGolden("a4.wav", "a4_sine.txt");
    ExpectGolden("--json a4.wav", "a4_sine.jsonl");
}

TEST_F(AnalyzeProgram, GuitarPluckAt48kStereoFloat) {
    // 0.2 s of silence, then a plucked E2 (82.41 Hz) with eight harmonics,
    // decaying; both channels carry it at different levels.
    WriteWav("e2_pluck.wav", 48000, 2, 48000, true, [](int i, int c) {
        const double t = i / 48000.0 - 0.2;
        if (t < 0) return 0.0;
        double v = 0;
        for (int n = 1; n <= 8; ++n) v += std::sin(kTwoPi * 82.41 * n * t) / n;
        return (c ? 0.2 : 0.3) * v * std::exp(-2.5 * t);
    });
    ExpectGolden("--mode guitar e2_pluck.wav", "e2_pluck_guitar.txt");
}

TEST_F(AnalyzeProgram, StretchedPianoToneWithCalibration) {
    // C4 with partials stretched as the piano mode assumes for B = 0.0004, at
    // 22050 Hz.
    const double b = 0.0004, f0 = 261.6256;
    WriteWav("c4_piano.wav", 22050, 1, 16538, false, [=](int i, int) {
        const double t = i / 22050.0;
        double v = 0;
        for (int n = 1; n <= 10; ++n) {
            const double fn = n * f0 * (1 + b * n * n);
            if (fn < 11000) v += std::sin(kTwoPi * fn * t) / (n * 0.7 + 0.3);
        }
        return 0.25 * v * std::exp(-1.5 * t);
    });
    ExpectGolden("--mode piano --inharmonicity 0.0004 --calibration 10 c4_piano.wav",
                 "c4_piano_cal10.txt");
}

// Mains hum at 50 Hz with five harmonics.
double Hum(int i) {
    double v = 0;
    for (int k = 1; k <= 5; ++k) v += std::sin(kTwoPi * 50.0 * k * i / 44100 + k) / k;
    return v;
}

TEST_F(AnalyzeProgram, HumRemovedByTheNoisePrint) {
    // A G3 tone under louder hum: without the print the hum's pitch wins,
    // with the print of the hum alone the tone is found.
    WriteWav("hum.wav", 44100, 1, 44100 / 2, false,
             [](int i, int) { return 0.15 * Hum(i) + 0.02 * Noise(i); });
    WriteWav("g3_hum.wav", 44100, 1, 44100 / 2, false, [](int i, int) {
        double v = 0;
        for (int n = 1; n <= 6; ++n) v += std::sin(kTwoPi * 196.0 * n * i / 44100) / n;
        return 0.1 * v + 0.15 * Hum(i) + 0.02 * Noise(i + 977);
    });
    ExpectGolden("g3_hum.wav", "g3_hum.txt");
    ExpectGolden("--json --noise-print hum.wav g3_hum.wav", "g3_hum_noise_print.jsonl");
}

TEST_F(AnalyzeProgram, MissingFundamentalSummary) {
    // Harmonics 2..10 of A2 (110 Hz), no energy at 110 Hz itself.
    WriteWav("a2_missing.wav", 44100, 1, 44100, false, [](int i, int) {
        double v = 0;
        for (int n = 2; n <= 10; ++n) v += std::sin(kTwoPi * 110.0 * n * i / 44100) / n;
        return 0.3 * v;
    });
    ExpectGolden("--summary a2_missing.wav", "a2_missing_summary.txt");
    ExpectGolden("--summary --range 48 108 a2_missing.wav", "a2_missing_range_summary.txt");
}

TEST_F(AnalyzeProgram, NonFiniteSamplesGiveNoPitch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    WriteWav("nan.wav", 44100, 1, 44100 / 4, true, [=](int i, int) { return i % 3 ? nan : inf; });
    const ProgramRun r = Exec("--summary nan.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\t5\t0.00\t-\t-\n");
}

TEST_F(AnalyzeProgram, BadInputExitsTwoWithOneLineAndNoOutput) {
    WriteWav("ok.wav", 44100, 1, 44100 / 2, false,
             [](int i, int) { return 0.5 * std::sin(kTwoPi * 440.0 * i / 44100); });
    WriteWav("empty.wav", 44100, 1, 0, false, [](int, int) { return 0.0; });
    WriteWav("short.wav", 44100, 1, 2000, false, [](int, int) { return 0.1; });
    std::ofstream(Path("text.wav")) << "this is not a sound file\n";
    fs::create_directories(Path("folder.wav"));
    const char* cases[] = {
        "missing.wav",
        "text.wav",
        "empty.wav",
        "short.wav",
        "folder.wav",
        "",
        "ok.wav ok.wav",
        "--mode banjo ok.wav",
        "--inharmonicity 0.01 ok.wav",
        "--range 60 59 ok.wav",
        "--calibration abc ok.wav",
        "--unknown ok.wav",
        "--noise-print missing.wav ok.wav",
        "--noise-print short.wav ok.wav",
    };
    for (const char* args : cases) {
        const ProgramRun r = Exec(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("svtuner-analyze: ", 0), 0u) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

}  // namespace
