/*
 * Builds the English and Korean word tables, each a function-local static created on first call
 * and returned by reference, so every caller shares one table per language. The braced lists fill
 * PanelText's fields in declaration order, so each string's position decides which panel word it
 * becomes. LabelFamily picks the font family for a language.
 */
#include "PanelText.h"

#include "Common.h"

namespace skingen {

const PanelText& EnglishText() {
    // One line per panel area.
    // clang-format off
    static const PanelText t{
        Lang::En,
        "SONVALE", "TUNER 2.2", "CHROMATIC INSTRUMENT TUNER",
        "MODE", "Manual", "Chromatic", "Off", "Sound",
        "FLAT", "IN TUNE", "SHARP", "CENT",
        "VIEW", "WAVE", "FREQ", "DISPLAY",
        "ZOOM", "auto",
        "INSTRUMENT", "General", "Guitar", "Piano",
        "CALIBRATION", "CENT",
        "HALF NOTE", "Auto", "AUTO", "SHARP", "FLAT",
        "NOISE", "CAPTURE NOISE", "NOISE PRINT", "NOISE\nREDUCTION",
        "INPUT", "MIC", "LINE IN", "MIC BOOST", "LEVEL",
        "FREQUENCY", "LEVEL",
    };
    // clang-format on
    return t;
}

// Entries must keep the English table's order; any trailing field left out would become an empty
// QString.
const PanelText& KoreanText() {
    // One line per panel area, as in the English table.
    // clang-format off
    static const PanelText t{
        Lang::Ko,
        "손베일", "튜너 2.2", "크로매틱 악기 튜너",
        "모드", "수동", "크로매틱", "끔", "기준음",
        "낮음", "정확", "높음", "센트",
        "보기", "파형", "주파수", "표시",
        "확대", "자동",
        "악기", "일반", "기타", "피아노",
        "기준음 보정", "센트",
        "반음 표기", "자동", "자동", "올림", "내림",
        "잡음", "채취 상태", "잡음 채취", "잡음 제거",
        "입력", "마이크", "라인 입력", "증폭", "레벨",
        "주파수", "레벨",
    };
    // clang-format on
    return t;
}

QString LabelFamily(Lang lang, bool condensed) {
    // Korean text ignores `condensed` and always uses the Hangul family.
    if (lang == Lang::Ko) return kHangul;
    return condensed ? kSansCondensed : kSans;
}

}  // namespace skingen
