// Numeric identifiers of the skin images the panel shows. They are the
// contract with the language modules: a module replaces an image by carrying
// one with the same identifier.
#pragma once

#include <array>
#include <span>

namespace svt::skin {

inline constexpr int kPanelWidth = 675;
inline constexpr int kPanelHeight = 306;

inline constexpr int kBackground = 130;

// Mode lever, by lever picture.
inline constexpr int kLeverChromatic = 131;
inline constexpr int kLeverManual = 132;
inline constexpr int kLeverOff = 133;
inline constexpr int kLeverSound = 134;

inline constexpr int kCalibDigit0 = 139;  // 139..148: digits 0..9
inline constexpr int kCalibPlus = 149;
inline constexpr int kCalibMinus = 150;

inline constexpr int kDisplayWave = 153, kDisplaySpectrum = 154;
inline constexpr int kWaveOn = 155, kWaveOff = 156;
inline constexpr int kFreqOn = 157, kFreqOff = 158;
inline constexpr int kZoomKnob1 = 159;  // 159..165: 1, 2, 4, 8, 16, 32, 64
inline constexpr int kZoomKnobAuto = 166;
inline constexpr int kHalfNoteAuto = 171, kHalfNoteSharp = 172, kHalfNoteFlat = 173;
inline constexpr int kMicBoostOff = 174, kMicBoostOn = 175;
inline constexpr int kLevelSlider0 = 241;  // 241..305: thumb at 0..64
inline constexpr int kLevelSliderPositions = 65;
inline constexpr int kFlatLampOff = 306, kFlatLampOn = 307;
inline constexpr int kInTuneLampOff = 308, kInTuneLampOn = 309;
inline constexpr int kSharpLampOff = 310, kSharpLampOn = 311;
inline constexpr int kCalibReleased = 312, kCalibUpPressed = 313, kCalibDownPressed = 314;
inline constexpr int kKeyboard = 315;
// Key overlays: three images (the marks of KeyMark) from each of these, one
// set per key shape: black keys, C and F, D G and A, E and B, the top C8.
inline constexpr int kKeyOverlayBlack = 317, kKeyOverlayCF = 321, kKeyOverlayDGA = 325;
inline constexpr int kKeyOverlayEB = 329, kKeyOverlayTop = 455;
inline constexpr int kLabelDb = 332, kLabelHz = 333, kLabelInharmonics = 334, kLabelZoom = 452;
inline constexpr int kSmallDigit0 = 335;  // 335..344
inline constexpr int kSmallPoint = 345, kSmallMinus = 346, kSmallPlus = 347;
inline constexpr int kSmallBlank = 451, kSmallTimes = 453;
inline constexpr int kArrowLeft = 348, kArrowLeftLit = 349;
inline constexpr int kArrowRight = 350, kArrowRightLit = 351;
inline constexpr int kLineInOff = 352, kLineInOn = 353;
inline constexpr int kMicOff = 354, kMicOn = 355;
inline constexpr int kPanelDigitBlack0 = 356;  // 356..365
inline constexpr int kPanelDigitGrey0 = 474;   // 474..483
inline constexpr int kPanelPointBlack = 366, kPanelPointGrey = 484;
inline constexpr int kPanelHzBlack = 367, kPanelHzGrey = 485;
inline constexpr int kPanelBlank = 446;
inline constexpr int kPanelA4 = 486;
inline constexpr int kBlankGlyph = 444;
inline constexpr int kFlat = 375, kSharp = 376, kFlatDim = 467, kSharpDim = 468;
inline constexpr int kAccidentalBlank = 445;
inline constexpr int kOctaveDigit0 = 377;  // 377..385: 0..8
inline constexpr int kOctaveBlank = 386;
inline constexpr int kMark15va = 387, kMark15vaBassa = 388, kMark8va = 389, kMark8vaBassa = 390;
inline constexpr int kMarkBlank = 448;
inline constexpr int kTrebleClef = 391, kBassClef = 392;
inline constexpr int kStaveEmpty = 449;
inline constexpr int kStaveFlat1 = 393;     // 393..409: flat and head at positions 1..17
inline constexpr int kStaveSharp1 = 410;    // 410..426
inline constexpr int kStaveNatural1 = 427;  // 427..443
inline constexpr int kStavePositions = 17;
inline constexpr int kNoisePrintReleased = 573, kNoisePrintPressed = 574;
inline constexpr int kNoiseReductionOff = 575, kNoiseReductionOn = 576;
inline constexpr int kCaptureLampOff = 577, kCaptureLampRed = 578, kCaptureLampAmber = 579;
inline constexpr int kInstrumentGeneral = 597, kInstrumentGuitar = 598, kInstrumentPiano = 599;
inline constexpr int kRangeMarker = 671;

// Pictures of the dialogs: the about box and the tip of the day's title.
inline constexpr int kAboutPicture = 459, kTipTitlePicture = 570;

// The note-name glyphs: bright and dimmed images of A B C D E F G for each
// syllable style (the setting's order: letters, solfeggio La Si Do, solfege
// La Ti Do, katakana do-re-mi, katakana i-ro-ha, Hangul do-re-mi, Hangul
// ga-na-da, German A H C).
struct GlyphStyleIds {
    std::array<int, 7> bright;
    std::array<int, 7> dimmed;
};
inline constexpr int kSyllableStyles = 8;
inline constexpr std::array<GlyphStyleIds, kSyllableStyles> kNoteGlyphIds = {{
    {{368, 369, 370, 371, 372, 373, 374}, {460, 461, 462, 463, 464, 465, 466}},
    {{547, 548, 549, 550, 551, 552, 553}, {554, 555, 556, 557, 558, 559, 560}},
    {{587, 581, 585, 589, 591, 593, 580}, {588, 583, 586, 590, 592, 594, 582}},
    {{604, 632, 636, 640, 644, 648, 652}, {605, 633, 637, 641, 645, 649, 653}},
    {{606, 634, 638, 642, 646, 650, 654}, {607, 635, 639, 643, 647, 651, 655}},
    {{4035, 4037, 4039, 4041, 4043, 4045, 4047}, {4036, 4038, 4040, 4042, 4044, 4046, 4048}},
    {{4060, 4058, 4056, 4054, 4052, 4050, 596}, {4059, 4057, 4055, 4053, 4051, 4049, 595}},
    {{656, 658, 660, 662, 664, 666, 668}, {657, 659, 661, 663, 665, 667, 669}},
}};

// The images that carry words and are replaced when the language changes.
// 130 comes first: it is the composite's (and the background's) picture.
// The signal view's two word labels are among them, so a language switch
// renames them at once like every other word on the panel.
inline constexpr auto kTextImageIds = [] {
    std::array<int, 90> ids{};
    std::size_t n = 0;
    ids[n++] = kBackground;
    for (int id : {kDisplayWave, kDisplaySpectrum, kWaveOn, kWaveOff, kFreqOn, kFreqOff,
                   kHalfNoteAuto, kHalfNoteSharp, kHalfNoteFlat})
        ids[n++] = id;
    for (int id = kNoisePrintReleased; id <= kCaptureLampAmber; ++id) ids[n++] = id;
    for (int id = kLineInOff; id <= kMicOn; ++id) ids[n++] = id;
    for (int p = 0; p < kLevelSliderPositions; ++p) ids[n++] = kLevelSlider0 + p;
    ids[n++] = kMicBoostOff;
    ids[n++] = kMicBoostOn;
    ids[n++] = kLabelInharmonics;
    ids[n++] = kLabelZoom;
    return ids;
}();
static_assert(kTextImageIds.back() == kLabelZoom, "every text image is listed");

// Every image the panel draws (besides the note-name glyph sets, which
// NoteGlyphSet holds): loaded and decoded once when the display is built.
std::span<const int> PanelImageIds();

// Highest identifier the image bank holds.
inline constexpr int kMaxImageId = 4095;

}  // namespace svt::skin
