// The one mapping from error code to message: every code has a text, the
// capture and analysis codes their own, anything else a text naming it.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "analysis/ErrorMessages.h"

namespace svt {
namespace {

TEST(ErrorMessages, EveryKnownCodeHasItsOwnText) {
    std::set<int> ids;
    std::set<std::string> texts;
    for (int32_t code = kFirstErrorCode; code >= kLastErrorCode; --code) {
        const int id = ErrorTextId(code);
        EXPECT_NE(id, kUnknownErrorTextId) << code;
        ids.insert(id);
        const std::string text = EnglishErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find("%1"), std::string::npos) << code;
        texts.insert(text);
    }
    EXPECT_EQ(ids.size(), 19u);
    EXPECT_EQ(texts.size(), 19u);
    EXPECT_EQ(ErrorTextId(-1), 61205);
    EXPECT_EQ(ErrorTextId(-19), 61223);
    EXPECT_EQ(EnglishErrorText(-9), "Cannot find sound input device");
    EXPECT_EQ(EnglishErrorText(-12), "Error in sound input process");
    EXPECT_EQ(EnglishErrorText(-19), "PGM_ERR: Cannot set harmonics scale: Invalid parameter");
}

TEST(ErrorMessages, OtherCodesAreNamedNotDropped) {
    for (const int32_t code : {0, 1, -20, -1000, INT_MIN}) {
        EXPECT_EQ(ErrorTextId(code), kUnknownErrorTextId) << code;
        EXPECT_EQ(EnglishErrorText(code), "Unexpected error (code " + std::to_string(code) + ")");
    }
}

}  // namespace
}  // namespace svt
