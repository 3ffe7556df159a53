// Pitch to note, jump filter, Manual folding, lamps and needle state.
#include "display/Reading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace svt {
namespace {

// Equal-tempered frequency of a fractional note number, with note 69 at 440 Hz; for example
// Hz(69.15) is 440 × 2^(0.15/12), about 443.8 Hz.
double Hz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// A detected result at level -20; the current note defaults to 69 and the calibration to zero
// semitones.
ReadingInput Input(TuneMode mode, double hz, int current = 69, double cal = 0.0) {
    ReadingInput in;
    in.hasResult = true;
    in.frequency = hz;
    in.level = -20.0;
    in.mode = mode;
    in.currentNote = current;
    in.calibration = cal;
    return in;
}

TEST(Reading, LampsAndNeedlePerDeviation) {
    struct Case {
        double cents;
        bool flat, inTune, sharp;
        double d;
    };
    // Deviation is cents divided by 100. At exactly ±15 cents both the in-tune lamp and the flat
    // or sharp lamp light, at 9 cents only the in-tune lamp, and at ±25 only the outer lamp.
    const Case cases[] = {
        {0, false, true, false, 0.0},     {15, false, true, true, 0.15},
        {-15, true, true, false, -0.15},  {25, false, false, true, 0.25},
        {-25, true, false, false, -0.25}, {9, false, true, false, 0.09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        JumpFilter filter{69.0, 0};
        const Reading r =
            ComputeReading(Input(TuneMode::Chromatic, Hz(69 + c.cents / 100)), filter);
        EXPECT_EQ(r.displayedNote, 69);
        EXPECT_NEAR(r.deviation, c.d, 1e-9);
        EXPECT_EQ(r.flatLamp, c.flat);
        EXPECT_EQ(r.inTuneLamp, c.inTune);
        EXPECT_EQ(r.sharpLamp, c.sharp);
        EXPECT_TRUE(r.needleLive);
        EXPECT_NEAR(r.needleDeviation, c.d, 1e-9);
        EXPECT_EQ(r.level, -20.0);
    }
}

TEST(Reading, CalibrationShiftsTheNote) {
    JumpFilter filter;
    // 421.35 Hz is about 0.75 semitone below A4 (440 × 2^(-0.75/12) ≈ 421.35), so a calibration of
    // -0.75 brings it onto note 69 with no deviation.
    const Reading r = ComputeReading(Input(TuneMode::Chromatic, 421.35, 69, -0.75), filter);
    EXPECT_EQ(r.displayedNote, 69);
    EXPECT_NEAR(r.deviation, 0.0, 0.001);
}

TEST(Reading, JumpFilterHoldsOneFarReading) {
    JumpFilter filter{69.0, 0};
    // Note 40 is 29 semitones from the filter's 69, so this first reading is held back and counted
    // in pitchHeld.
    Reading r = ComputeReading(Input(TuneMode::Chromatic, Hz(40)), filter);
    EXPECT_EQ(r.displayedNote, 69);  // held back once
    EXPECT_EQ(filter.pitchHeld, 1);
    // A second far reading in a row is accepted and also becomes the current note.
    r = ComputeReading(Input(TuneMode::Chromatic, Hz(40)), filter);
    EXPECT_EQ(r.displayedNote, 40);  // the second far reading passes
    EXPECT_EQ(r.currentNote, 40);
}

TEST(Reading, LossOfPitchKeepsTheLastNoteDimmedAndTheNeedleGrey) {
    JumpFilter filter{69.2, 0};
    ReadingInput in = Input(TuneMode::Chromatic, 0.0);
    // While the pitch is lost, the grey needle stays at the incoming deviation instead of dropping
    // to zero.
    in.needleDeviation = 0.2;
    Reading r = ComputeReading(in, filter);  // first loss: held at the last pitch
    EXPECT_EQ(r.displayedNote, 69);
    EXPECT_FALSE(r.needleLive);
    EXPECT_DOUBLE_EQ(r.needleDeviation, 0.2);
    EXPECT_EQ(r.frequency, 0.0);
    r = ComputeReading(in, filter);  // then no note: dimmed, N kept
    EXPECT_EQ(r.displayedNote, 0);
    EXPECT_FALSE(r.bright);
    EXPECT_EQ(r.currentNote, 69);
    EXPECT_FALSE(r.flatLamp || r.inTuneLamp || r.sharpLamp);
}

TEST(Reading, ManualFoldsIntoTheAssignedOctaveAndClampsTheDeviation) {
    JumpFilter filter{57.0, 0};
    Reading r = ComputeReading(Input(TuneMode::Manual, 440.0, 57), filter);
    EXPECT_EQ(r.displayedNote, 57);
    EXPECT_EQ(r.detectedNote, 57);
    EXPECT_NEAR(r.deviation, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.frequency, 440.0);  // the header shows the detected value

    filter = JumpFilter{60.0, 0};
    // 60.7 lies 0.7 above the assigned 60. The nearest note, 61, is reported as detected, the
    // deviation is clamped to 0.55, and the current note stays 60.
    r = ComputeReading(Input(TuneMode::Manual, Hz(60.7), 60), filter);
    EXPECT_EQ(r.detectedNote, 61);
    EXPECT_DOUBLE_EQ(r.deviation, 0.55);
    EXPECT_TRUE(r.sharpLamp);
    EXPECT_EQ(r.currentNote, 60);
}

TEST(Reading, NoPitchOutsideTheKeyboardOrForBadFrequencies) {
    // 20 Hz is about note 15.5 and 5000 Hz about 111.1; both give no pitch, as NaN, negative and
    // infinite frequencies do.
    for (double hz : {20.0, 5000.0, std::nan(""), -3.0, double(INFINITY)}) {
        SCOPED_TRACE(hz);
        JumpFilter filter{0.0, 1};
        const Reading r = ComputeReading(Input(TuneMode::Chromatic, hz), filter);
        EXPECT_EQ(r.frequency, 0.0);
        EXPECT_EQ(r.note, 0.0);
        EXPECT_FALSE(r.needleLive);
    }
}

TEST(Reading, SoundAndOffShowTheCurrentNoteAtRest) {
    for (TuneMode m : {TuneMode::Sound, TuneMode::Off}) {
        JumpFilter filter;
        // In these modes the input deviation 0.3 and level -20 are discarded: the needle and level
        // rest at zero, and the current note still shows bright.
        ReadingInput in = Input(m, 440.0, 64);
        in.needleDeviation = 0.3;
        const Reading r = ComputeReading(in, filter);
        EXPECT_EQ(r.note, 0.0);
        EXPECT_EQ(r.needleDeviation, 0.0);
        EXPECT_FALSE(r.needleLive);
        EXPECT_EQ(r.currentNote, 64);
        EXPECT_TRUE(r.bright);
        EXPECT_EQ(r.level, 0.0);
    }
}

}  // namespace
}  // namespace svt
