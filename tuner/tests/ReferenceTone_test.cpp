/*
 * Tests the reference-tone functions, which send MIDI short messages to a RecordingMidiOut that
 * stores each message as a packed word. A calibration in semitones becomes a 14-bit pitch-bend
 * value; StartTone sends the program, the bend-range setup, the note and the bend, while
 * ChangeNote and EndTone check the note-off/note-on order and closing of the output.
 */
#include "tuner/ReferenceTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tuner/tests/support/RecordingMidiOut.h"

namespace svt {
namespace {

// The status goes in the low byte, then the first and second data bytes, the layout the recorded
// messages use; for example Word(0xC0, 68, 0) is 0x000044C0.
uint32_t Word(uint8_t status, uint8_t data1, uint8_t data2) {
    return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16;
}

// The rows follow 8192 plus calibration × 8192/12, rounded and clamped to 0..16383, with NaN
// giving the centre; for example -0.75 gives 8192 - 512 = 7680, which splits into lsb 0 and msb
// 60.
TEST(ReferenceToneTest, PitchBendBytesFollowTheCalibration) {
    const struct {
        double calibration;  // semitones
        int32_t value;
        uint8_t lsb, msb;
    } rows[] = {
        {0.0, 8192, 0, 64},      {6.0, 12288, 0, 96}, {-6.0, 4096, 0, 32},
        {-0.75, 7680, 0, 60},    {0.01, 8199, 7, 64}, {-0.01, 8185, 121, 63},
        {0.015, 8202, 10, 64},  // 10.24 rounds to 10
        {12.0, 16383, 127, 127}, {-12.5, 0, 0, 0},    {std::nan(""), 8192, 0, 64},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PitchBendValue(row.calibration), row.value) << row.calibration;
        RecordingMidiOut out;
        PitchBend(out, row.calibration);
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.messages[0], Word(0xE0, row.lsb, row.msb)) << row.calibration;
    }
}

TEST(ReferenceToneTest, EveryCalibrationStepSendsOnlySevenBitDataBytes) {
    // Every calibration from -6 to +6 semitones in one-cent steps must give data bytes below 128
    // and an empty top byte.
    for (int cents = -600; cents <= 600; ++cents) {
        RecordingMidiOut out;
        StartTone(out, 108, cents * 0.01);
        for (uint32_t m : out.messages) {
            ASSERT_LT((m >> 8) & 0xFF, 128u) << cents;
            ASSERT_LT((m >> 16) & 0xFF, 128u) << cents;
            ASSERT_EQ(m >> 24, 0u) << cents;
        }
    }
}

TEST(ReferenceToneTest, StartToneSelectsOboeAndBendRangeBeforeTheNote) {
    RecordingMidiOut out;
    StartTone(out, 69, -0.75);
    const std::vector<uint32_t> expected = {
        Word(0xC0, 68, 0),    // oboe
        Word(0xB0, 101, 0),   // registered parameter 0:
        Word(0xB0, 100, 0),   //   pitch-bend sensitivity
        Word(0xB0, 6, 12),    //   12 semitones
        Word(0x90, 69, 127),  // A4 on
        Word(0xE0, 0, 60),    // -75 cents
    };
    EXPECT_EQ(out.messages, expected);
    EXPECT_EQ(out.messages[0], 0x000044C0u);
    EXPECT_EQ(out.messages[4], 0x007F4590u);
}

TEST(ReferenceToneTest, ChangeNoteAndEndTone) {
    RecordingMidiOut out;
    out.Open();
    ChangeNote(out, 69, 64);
    ChangeNote(out, 64, 64);  // the same key again is struck anew
    EXPECT_EQ(out.messages, (std::vector<uint32_t>{Word(0x80, 69, 0), Word(0x90, 64, 127),
                                                   Word(0x80, 64, 0), Word(0x90, 64, 127)}));
    EXPECT_TRUE(out.open);

    out.messages.clear();
    EndTone(out, 64);
    EXPECT_EQ(out.messages, (std::vector<uint32_t>{Word(0x80, 64, 8)}));
    EXPECT_FALSE(out.open);
    EXPECT_EQ(out.closes, 1);
}

}  // namespace
}  // namespace svt
