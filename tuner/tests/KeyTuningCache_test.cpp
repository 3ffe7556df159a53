// The key tuning cache file: what is written reads back exactly, and a file
// that is damaged, foreign or for another soundfont is not trusted.
#include "tuner/KeyTuningCache.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

namespace svt {
namespace {

constexpr const char* kId = "/sf/a.sf2|5969788|1434537600.0|44100.000000";

KeyTuning SomeTuning() {
    KeyTuning tuning;
    tuning.cents[60] = 4.4999999999999991;
    tuning.cents[69] = -17.123456789012345;
    tuning.cents[21] = 0.25;
    tuning.octaves[21] = 2;  // played from A2
    tuning.measured.set(21).set(60).set(69);
    return tuning;
}

class KeyTuningCacheTest : public ::testing::Test {
  protected:
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    QTemporaryDir dir;
    std::string path = dir.filePath("Sonvale/key-tuning.txt").toStdString();
};

TEST_F(KeyTuningCacheTest, WhatIsWrittenReadsBackExactly) {
    ASSERT_TRUE(WriteKeyTuning(path, kId, SomeTuning()));  // creates the folder
    const auto read = ReadKeyTuning(path, kId);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->measured, SomeTuning().measured);
    EXPECT_EQ(read->cents, SomeTuning().cents);
    EXPECT_EQ(read->octaves, SomeTuning().octaves);
    // Another soundfont (or the same file changed) does not match.
    EXPECT_FALSE(ReadKeyTuning(path, std::string(kId) + "x").has_value());
    EXPECT_FALSE(ReadKeyTuning(dir.filePath("missing.txt").toStdString(), kId).has_value());
}

TEST_F(KeyTuningCacheTest, DamagedOrForeignFilesAreIgnored) {
    ASSERT_TRUE(WriteKeyTuning(path, kId, SomeTuning()));
    const std::string head = std::string("Sonvale key tuning 2\nsoundfont ") + kId + "\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"other header", "key tuning 2\nsoundfont " + std::string(kId) + "\n60 0 1.5\n"},
        {"older version", "Sonvale key tuning 1\nsoundfont " + std::string(kId) + "\n60 1.5\n"},
        {"no keys", head},
        {"key out of range", head + "128 0 1.5\n"},
        {"negative key", head + "-1 0 1.5\n"},
        {"key twice", head + "60 0 1.5\n60 0 2.5\n"},
        {"too many octaves", head + "60 4 1.5\n"},
        {"played off the keyboard", head + "120 1 1.5\n"},
        {"correction too large", head + "60 0 51\n"},
        {"not a number", head + "60 0 nan\n"},
        {"infinite", head + "60 0 inf\n"},
        {"truncated line", head + "60 0\n"},
        {"trailing text", head + "60 0 1.5 /bin/sh\n"},
        {"garbage", head + "\x01\x02\xff\n"},
        {"too long", head + std::string(70000, '#')},
    };
    for (const auto& c : cases) {
        Write(c.text);
        EXPECT_FALSE(ReadKeyTuning(path, kId).has_value()) << c.what;
    }
    // A damaged file is replaced whole by the next write.
    ASSERT_TRUE(WriteKeyTuning(path, kId, SomeTuning()));
    EXPECT_TRUE(ReadKeyTuning(path, kId).has_value());
}

TEST_F(KeyTuningCacheTest, MultiLineIdentityOrUnwritablePlaceIsRefused) {
    EXPECT_FALSE(WriteKeyTuning(path, "two\nlines", SomeTuning()));
    ASSERT_TRUE(WriteKeyTuning(path, kId, SomeTuning()));
    // The file stands where the next write wants a folder.
    EXPECT_FALSE(WriteKeyTuning(path + "/below", kId, SomeTuning()));
}

}  // namespace
}  // namespace svt
