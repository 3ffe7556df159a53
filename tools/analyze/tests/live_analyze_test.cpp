// Runs the built svtuner-analyze --live on inputs that need no sound card (a
// tone, a sound file played in real time) and on bad inputs: exit status 2,
// the message on stderr.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "audio/tests/support/BadSoundFiles.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

using svt::test::ProgramRun;

class LiveAnalyze : public ::testing::Test {
  protected:
    // `args` is shell words: quoted paths stay whole.
    ProgramRun Exec(const std::string& args) {
        return svt::test::RunProgram({"sh", "-c", std::string("'") + SVT_ANALYZE_EXE + "' " + args},
                                     dir_.Path().string());
    }

    svt::test::TempDir dir_;
};

struct Line {
    double frequency;
    std::string note;
};

// The block lines of the text output (the header skipped).
std::vector<Line> BlockLines(const std::string& out) {
    std::vector<Line> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string block, time, note;
        double frequency = 0;
        fields >> block >> time >> frequency >> note;
        lines.push_back({frequency, note});
    }
    return lines;
}

TEST_F(LiveAnalyze, TonesAreAnalysedForTheRequestedNumberOfBlocks) {
    struct Case {
        const char* args;
        double hz;
        const char* note;
    };
    for (const Case& c :
         {Case{"--input tone:440", 440.0, "A4"}, Case{"--input tone:82.41", 82.41, "E2"}}) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = Exec(std::string("--live --blocks 12 ") + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Line> lines = BlockLines(r.out);
        ASSERT_EQ(lines.size(), 12u) << r.out;
        // The first block may still carry the detector's settling.
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].note, c.note);
            EXPECT_NEAR(lines[i].frequency, c.hz, c.hz * 0.01);
        }
    }
}

TEST_F(LiveAnalyze, SoundFilesArePlayedInRealTime) {
    const fs::path wav = dir_.Path() / "g3.wav";
    SF_INFO info{};
    info.samplerate = 22050;  // converted to 44100 on the way in
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> samples(22050 / 4);  // a quarter second, looped
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(12000 * std::sin(2 * std::numbers::pi * 196.0 * i / 22050));
    }
    sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);

    const ProgramRun r = Exec("--live --blocks 10 --input g3.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Line> lines = BlockLines(r.out);
    ASSERT_EQ(lines.size(), 10u);
    int g3 = 0;
    for (const Line& l : lines) g3 += l.note == "G3";
    EXPECT_GE(g3, 7);  // the loop's seam may disturb a block or two
}

TEST_F(LiveAnalyze, BadInputsExitWithStatus2AndAMessage) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--live --device 'No such microphone' --blocks 3", "Cannot find sound input device"},
        {"--live --audio-api alsa --device 'No such microphone'", "Cannot find sound input device"},
        {"--live --input missing.wav", "missing.wav"},
        {"--live --input tone:0", "tone:0"},
        {"--live --audio-api oss", "oss"},
        {"--live --blocks 0", "--blocks"},
        {"--live --device a --input tone:440", "cannot be combined"},
        {"--device a", "need --live"},
        {"--live some.wav", "--live --input"},
        {"--live --noise-print quiet.wav", "--noise-print"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = Exec(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(BlockLines(r.out).empty());
    }
}

// Damaged and odd files in both modes: a file read whole is analysed whole,
// any other ends with status 2 and a message naming it, and no summary.
TEST_F(LiveAnalyze, DamagedSoundFilesFailInFileAndLiveMode) {
    for (const svt::test::BadSoundFile& file :
         svt::test::WriteBadSoundFiles(dir_.Path().string())) {
        SCOPED_TRACE(file.name);
        const ProgramRun whole = Exec("--summary '" + file.path + "'");
        // 50 blocks take longer than the two-second file: a live run loops it.
        const ProgramRun live = Exec("--live --blocks 50 --input '" + file.path + "'");
        if (file.readable) {
            EXPECT_EQ(whole.status, 0) << whole.err;
            EXPECT_NE(whole.out.find("A4"), std::string::npos) << whole.out;
            EXPECT_EQ(live.status, 0) << live.err;
            EXPECT_EQ(BlockLines(live.out).size(), 50u);
            continue;
        }
        EXPECT_EQ(whole.status, 2);
        EXPECT_NE(whole.err.find(file.path), std::string::npos) << whole.err;
        EXPECT_EQ(whole.out, "");
        EXPECT_EQ(live.status, 2);
        EXPECT_NE(live.err.find(file.path), std::string::npos) << live.err;
    }
}

}  // namespace
