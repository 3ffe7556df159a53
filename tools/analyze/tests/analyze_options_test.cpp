/*
 * Checks the analyzer's command-line parsing and its result writer. ParseCommandLine is judged by
 * its ok flag, the options it fills in and its error text. ReadNote is checked for note names and
 * cents under a calibration offset. ResultWriter is driven through Begin, one Block per line and
 * Finish, and its text, JSON and summary output is compared character for character.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "tools/analyze/AnalyzeOptions.h"
#include "tools/analyze/ResultWriter.h"

namespace svt::analyze {
namespace {

// Takes the vector by value so each test can pass a braced list of string literals straight in.
ParsedCommandLine Parse(std::vector<std::string> args) {
    return ParseCommandLine(args);
}

TEST(AnalyzeOptions, AcceptsEveryOption) {
    // The one word that is not an option or an option's value, x.wav, becomes the file even though
    // options follow it.
    const auto r = Parse({"--mode", "piano", "--inharmonicity", "0.0025", "--range", "21", "108",
                          "--calibration", "-12.5", "--noise-print", "n.wav", "x.wav", "--json"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.file, "x.wav");
    EXPECT_EQ(r.options.mode, Piano);
    EXPECT_EQ(r.options.inharmonicity, 0.0025);
    EXPECT_TRUE(r.options.hasRange);
    EXPECT_EQ(r.options.lowestNote, 21);
    EXPECT_EQ(r.options.highestNote, 108);
    EXPECT_EQ(r.options.calibrationCents, -12.5);
    EXPECT_EQ(r.options.noisePrintFile, "n.wav");
    EXPECT_EQ(r.options.format, OutputFormat::Json);
    // --help is reported through the help flag even when no file is given.
    EXPECT_TRUE(Parse({"--help"}).help);
}

TEST(AnalyzeOptions, RefusesBadValuesWithOneLine) {
    // Every list must fail. Since 0.0025 passes above and 0.003 fails here, the inharmonicity
    // limit lies between them. The range must stay within 21..108 and rise. Values with trailing
    // junk (1e-3x, or 4O with a letter O), NaN and an empty value are refused like out-of-range
    // ones.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--mode", "banjo", "x.wav"},
        {"x.wav", "--mode"},
        {"--inharmonicity", "0.003", "x.wav"},
        {"--inharmonicity", "-0.0001", "x.wav"},
        {"--inharmonicity", "1e-3x", "x.wav"},
        {"--inharmonicity", "nan", "x.wav"},
        {"--range", "60", "59", "x.wav"},
        {"--range", "20", "60", "x.wav"},
        {"--range", "21", "109", "x.wav"},
        {"--range", "40", "x.wav"},
        {"--range", "4O", "60", "x.wav"},
        {"--calibration", "601", "x.wav"},
        {"--calibration", "", "x.wav"},
        {"--noise-print"},
        {"--frobnicate", "x.wav"},
        {"a.wav", "b.wav"},
        {"--json", "--summary", "x.wav"},
    };
    for (const auto& args : bad) {
        const auto r = Parse(args);
        // An empty list has no first word to print, hence (none).
        EXPECT_FALSE(r.ok) << (args.empty() ? "(none)" : args[0]);
        EXPECT_FALSE(r.error.empty());
        // Each error must fit on one line, so no newline may appear anywhere in it.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(ResultWriter, NotesAndCentsFollowTheCalibration) {
    struct Case {
        double hz, calibration;
        const char* note;
        double cents;
    };
    // The last case raises the reference a full semitone, so A#4's 466.16 Hz reads as an exact A4.
    const Case cases[] = {
        {440.0, 0, "A4", 0.0},
        {261.6255653, 0, "C4", 0.0},
        {277.1826310, 0, "C#4", 0.0},
        {27.5, 0, "A0", 0.0},
        {4186.009, 0, "C8", 0.0},
        {440.0 * std::exp2(0.3 / 12), 0, "A4", 30.0},
        {440.0 * std::exp2(-0.45 / 12), 0, "A4", -45.0},
        {440.0, 10, "A4", -10.0},   // A4 tuned 10 cents high: 440 Hz reads flat
        {440.0, -600, "D#5", 0.0},  // half an octave down, the note moves up six semitones
        {466.1637615, 100, "A4", 0.0},
    };
    for (const Case& c : cases) {
        const NoteReading r = ReadNote(c.hz, c.calibration);
        ASSERT_TRUE(r.pitched);
        EXPECT_EQ(NoteName(r.note), c.note) << c.hz;
        EXPECT_NEAR(r.cents, c.cents, 1e-4) << c.hz;
    }
    // Zero, negative and NaN frequencies must all come back unpitched.
    for (double none : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(ReadNote(none, 0).pitched);
}

TEST(ResultWriter, LinesInEachFormat) {
    std::ostringstream text, json, summary;
    ResultWriter t(text, OutputFormat::Text, 0), j(json, OutputFormat::Json, 0),
        s(summary, OutputFormat::Summary, 0);
    // Block 0 has no frequency and shows as dashes in text and null in JSON. The times advance by
    // about 0.0464 s per block (0.046, 0.093, 0.139).
    const BlockLine lines[] = {
        {0, 0.0, -std::numeric_limits<double>::infinity()},
        {1, 110.0, 20 * std::log(0.1)},                            // -20 dBFS
        {2, 220.0 * std::exp2(-0.0004 / 12), 20 * std::log(0.5)},  // -0.04 cents shows as 0.0
        {3, 440.0, 0.0},
    };
    // Every writer gets the same call order: Begin, one Block per line, then Finish.
    for (ResultWriter* w : {&t, &j, &s}) {
        w->Begin();
        for (const BlockLine& l : lines) w->Block(l);
        w->Finish();
    }
    EXPECT_EQ(text.str(),
              "# block\ttime(s)\tfrequency(Hz)\tnote\tcents\tlevel(dBFS)\n"
              "0\t0.000\t0.00\t-\t-\t-inf\n"
              "1\t0.046\t110.00\tA2\t0.0\t-20.00\n"
              "2\t0.093\t219.99\tA3\t0.0\t-6.02\n"
              "3\t0.139\t440.00\tA4\t0.0\t0.00\n");
    EXPECT_EQ(json.str(),
              "{\"block\":0,\"time\":0.000,\"frequency\":0.00,\"note\":null,\"cents\":null,"
              "\"level\":null}\n"
              "{\"block\":1,\"time\":0.046,\"frequency\":110.00,\"note\":\"A2\",\"cents\":0.0,"
              "\"level\":-20.00}\n"
              "{\"block\":2,\"time\":0.093,\"frequency\":219.99,\"note\":\"A3\",\"cents\":0.0,"
              "\"level\":-6.02}\n"
              "{\"block\":3,\"time\":0.139,\"frequency\":440.00,\"note\":\"A4\",\"cents\":0.0,"
              "\"level\":0.00}\n");
    // Median of three pitched blocks is the middle one.
    EXPECT_EQ(summary.str(), "3\t4\t219.99\tA3\t0.0\n");

    // A summary whose only block is unpitched still prints a line: zero pitched blocks of one,
    // with dashes for note and cents. Here Block is called without a preceding Begin.
    std::ostringstream none;
    ResultWriter n(none, OutputFormat::Summary, 0);
    n.Block({0, 0.0, -1.0});
    n.Finish();
    EXPECT_EQ(none.str(), "0\t1\t0.00\t-\t-\n");
}

}  // namespace
}  // namespace svt::analyze
