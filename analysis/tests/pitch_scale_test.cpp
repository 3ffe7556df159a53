/*
 * Checks that the pitch unit conversions agree with each other, from bin to note, hertz to bin and
 * note to hertz. It also checks that rounding sends halves upward and that note validity covers 21
 * through 108 inclusive.
 */
#include <gtest/gtest.h>

#include "analysis/PitchScale.h"

namespace svt {
namespace {

TEST(PitchScale, UnitsAgree) {
    EXPECT_NEAR(BinToNote(kA0Bin, 11025, 2048), 21.0, 1e-12);
    // The expected value is 440 × 2048 / 11025, which is the same rate and size the BinToNote
    // calls pass explicitly.
    EXPECT_NEAR(HzToBin(440.0), 81.7342, 1e-4);
    EXPECT_NEAR(BinToNote(HzToBin(440.0), 11025, 2048), 69.0, 1e-12);
    EXPECT_NEAR(NoteToBin(69.0), HzToBin(440.0), 1e-12);
    EXPECT_NEAR(BinToHz(NoteToBin(108.0)), 4186.009, 1e-3);
    // Bin 1 lies below every valid note, bin 1023 above C8.
    EXPECT_LT(BinToNote(1, 11025, 2048), kLowestNote);
    EXPECT_GT(BinToNote(1023, 11025, 2048), kHighestNote);
}

TEST(PitchScale, RoundingAndValidity) {
    struct Case {
        double x;
        int rounded;
    };
    // The case -2.5 gives -2 and -0.5 gives 0, so halves go toward positive infinity, not away
    // from zero.
    for (const Case c : {Case{2.5, 3}, Case{-2.5, -2}, Case{2.4999, 2}, Case{-0.5, 0}})
        EXPECT_EQ(RoundHalfUp(c.x), c.rounded) << c.x;
    for (int n : {21, 69, 108}) EXPECT_TRUE(IsValidNote(n));
    for (int n : {20, 109, -1}) EXPECT_FALSE(IsValidNote(n));
}

}  // namespace
}  // namespace svt
