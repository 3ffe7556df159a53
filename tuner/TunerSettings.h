// The tuning options that survive between runs, with the default, the check
// and the conversion of every stored value ("Settings" section).
//
// The note range held here is always the user's own analysis range (the one
// the range markers set in Chromatic mode). The seven-key search window that
// Manual mode uses is the session's business and is never stored here, so no
// save, whatever the mode, can write that window over the user's range.
//
// Used on the UI thread only.
#pragma once

#include <cstdint>

#include "analysis/AnalysisTypes.h"
#include "tuner/ProfileStore.h"

namespace svt {

struct TunerSettings {
    int32_t viewMode = 0;                          // "Display": 0 Waveform, 1 Spectrum
    int32_t harmonicsGrid = 1;                     // "HarmonicsLH": 0 or 1
    int32_t zoomWaveform = 0;                      // "ZoomScaleW": 0 automatic, 1, 2, 4 .. 64
    int32_t zoomSpectrum = 1;                      // "ZoomScaleF": as zoomWaveform
    InstrumentMode instrument = General;           // "Instrument"
    double inharmonicity = kDefaultInharmonicity;  // "ConstantK" steps of kInharmonicityStep
    int32_t displayEvery = 1;                      // "DispTimes": 1..3
    double calibration = 0.0;                      // "RefCent" x 0.01 semitones, -6 .. +6
    int32_t halfNoteStyle = 0;   // "Halfnote": 0 Auto, 1 SharpAlways, 2 FlatAlways
    int32_t syllableStyle = 0;   // "NoteIndex": 0..7
    int32_t noteRangeLow = 9;    // "NoteRngMin": WhiteKeyIndex 0..44 (C2)
    int32_t noteRangeHigh = 51;  // "NoteRngMax": noteRangeLow + 7 .. 51 (C8)
    int32_t clefBoundLow = 23;   // "ClefBndLft": WhiteKeyIndex 7..39 (C4)
    int32_t clefBoundHigh = 23;  // "ClefBndRht": clefBoundLow .. 39

    // Reads every value in the table's order and applies its check; a value
    // that fails takes the fallback of its row.
    void Load(const ProfileStore& store);
    // Writes every value in the table's order in one file write. Returns
    // false when the file could not be written (the store keeps the values).
    bool Save(ProfileStore& store) const;

    // The user's range alone: written when Manual mode begins, read back
    // (with the checks) when Chromatic mode begins.
    void LoadNoteRange(const ProfileStore& store);
    bool SaveNoteRange(ProfileStore& store) const;

    // The zoom of the view that `viewMode` selects, the session's initial `zoom`.
    int32_t ViewZoom() const { return viewMode == 1 ? zoomSpectrum : zoomWaveform; }
};

// floor(x + 0.5) as the stored integer; a value that is not finite stores 0
// and one beyond the 32-bit range stores the nearest end.
int32_t StoredRound(double x);

// Values read and written at other moments than the load and save above.
inline constexpr int32_t kLanguageEnglish = 1033;
inline constexpr int32_t kLanguageKorean = 1042;

// "Settings"/"AlwaysOnTop", default 0: non-zero means on; written as 0 or 1.
bool ReadAlwaysOnTop(const ProfileStore& store);
bool WriteAlwaysOnTop(ProfileStore& store, bool on);
// "Locale"/"LCID", default 1042.
int32_t ReadLanguageId(const ProfileStore& store);
bool WriteLanguageId(ProfileStore& store, int32_t lcid);
// "Tips"/"ShowTips", default 1, and "Tips"/"Number", default 0.
bool ReadShowTips(const ProfileStore& store);
bool WriteShowTips(ProfileStore& store, bool show);
int32_t ReadTipNumber(const ProfileStore& store);
bool WriteTipNumber(ProfileStore& store, int32_t number);

}  // namespace svt
