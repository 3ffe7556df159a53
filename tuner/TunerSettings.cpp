/*
 * Loads and saves the persistent tuner options through a ProfileStore, mostly in the "Settings"
 * section, checking each stored integer against its allowed range and replacing a failed one with
 * a fallback. Load converts stored integers into session units (hundredths into calibration,
 * ConstantK steps into inharmonicity), and Save converts back with StoredRound. Both save routines
 * bracket their writes with BeginUpdate and EndUpdate and report EndUpdate's result. Standalone
 * helpers read and write the always-on-top, language and tip values.
 */
#include "tuner/TunerSettings.h"

#include <cmath>
#include <limits>

namespace svt {

namespace {

const QString kSettings = QStringLiteral("Settings");

bool InRange(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

// 0 and the powers of two from 2 to 64 are kept; every other value, negative
// ones included, reads as 1.
int32_t CheckedZoom(int32_t v) {
    switch (v) {
        case 0:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 64:
            return v;
        default:
            return 1;
    }
}

int32_t Read(const ProfileStore& store, const char* name, int32_t defaultValue) {
    return store.GetProfileInt(kSettings, QLatin1String(name), defaultValue);
}

bool Write(ProfileStore& store, const char* name, int32_t value) {
    return store.WriteProfileInt(kSettings, QLatin1String(name), value);
}

}  // namespace

// Compared as a double before the cast so the conversion stays in range: 2.5 gives 3, -2.5 gives
// -2, NaN gives 0, and 1e12 gives the 32-bit maximum.
int32_t StoredRound(double x) {
    if (!std::isfinite(x)) return 0;
    const double r = std::floor(x + 0.5);
    if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

void TunerSettings::Load(const ProfileStore& store) {
    // Any stored value other than 1 reads as 0.
    viewMode = Read(store, "Display", 0) == 1 ? 1 : 0;

    const int32_t grid = Read(store, "HarmonicsLH", 1);
    harmonicsGrid = InRange(grid, 0, 1) ? grid : 1;

    zoomWaveform = CheckedZoom(Read(store, "ZoomScaleW", 0));
    zoomSpectrum = CheckedZoom(Read(store, "ZoomScaleF", 1));

    const int32_t inst = Read(store, "Instrument", 0);
    instrument = InRange(inst, 0, 2) ? static_cast<InstrumentMode>(inst) : General;

    const int32_t k = Read(store, "ConstantK", 10);
    // An out-of-range count takes kDefaultInharmonicity, not ten steps.
    inharmonicity = InRange(k, 0, 100) ? k * kInharmonicityStep : kDefaultInharmonicity;

    const int32_t every = Read(store, "DispTimes", 1);
    displayEvery = InRange(every, 1, 3) ? every : 1;

    const int32_t cents = Read(store, "RefCent", 0);
    calibration = InRange(cents, -600, 600) ? cents * 0.01 : 0.0;

    const int32_t half = Read(store, "Halfnote", 0);
    halfNoteStyle = InRange(half, 0, 2) ? half : 0;

    const int32_t syllable = Read(store, "NoteIndex", 0);
    syllableStyle = InRange(syllable, 0, 7) ? syllable : 0;

    // The same checks run here as when Chromatic mode begins.
    LoadNoteRange(store);

    const int32_t clefLow = Read(store, "ClefBndLft", 23);
    clefBoundLow = InRange(clefLow, 7, 39) ? clefLow : 23;
    const int32_t clefHigh = Read(store, "ClefBndRht", 23);
    // The high bound's check depends on the low bound just loaded: low 30 with high 25 gives 30.
    clefBoundHigh = InRange(clefHigh, clefBoundLow, 39) ? clefHigh : clefBoundLow;
}

void TunerSettings::LoadNoteRange(const ProfileStore& store) {
    const int32_t low = Read(store, "NoteRngMin", 9);
    noteRangeLow = InRange(low, 0, 44) ? low : 9;
    const int32_t high = Read(store, "NoteRngMax", 51);
    // High must be at least seven keys above low: low 9 with high 12 gives 51, and low 44 leaves
    // only 51.
    noteRangeHigh = InRange(high, noteRangeLow + 7, 51) ? high : 51;
}

bool TunerSettings::SaveNoteRange(ProfileStore& store) const {
    // Only the two range values are written, in one update.
    store.BeginUpdate();
    Write(store, "NoteRngMin", noteRangeLow);
    Write(store, "NoteRngMax", noteRangeHigh);
    return store.EndUpdate();
}

bool TunerSettings::Save(ProfileStore& store) const {
    store.BeginUpdate();
    Write(store, "Display", viewMode);
    Write(store, "HarmonicsLH", harmonicsGrid);
    Write(store, "ZoomScaleW", zoomWaveform);
    Write(store, "ZoomScaleF", zoomSpectrum);
    Write(store, "Instrument", instrument);
    // Inharmonicity is stored multiplied by 40000 and rounded.
    Write(store, "ConstantK", StoredRound(inharmonicity * 40000.0));
    Write(store, "DispTimes", displayEvery);
    // Calibration is stored in hundredths: 2.5 stores 250, and -0.015 stores floor(-1.0), i.e. -1.
    Write(store, "RefCent", StoredRound(calibration * 100.0));
    Write(store, "Halfnote", halfNoteStyle);
    Write(store, "NoteIndex", syllableStyle);
    Write(store, "NoteRngMin", noteRangeLow);
    Write(store, "NoteRngMax", noteRangeHigh);
    Write(store, "ClefBndLft", clefBoundLow);
    Write(store, "ClefBndRht", clefBoundHigh);
    return store.EndUpdate();
}

bool ReadAlwaysOnTop(const ProfileStore& store) {
    return Read(store, "AlwaysOnTop", 0) != 0;
}

bool WriteAlwaysOnTop(ProfileStore& store, bool on) {
    return Write(store, "AlwaysOnTop", on ? 1 : 0);
}

int32_t ReadLanguageId(const ProfileStore& store) {
    // With no stored value, the Korean identifier 1042 is returned.
    return store.GetProfileInt(QStringLiteral("Locale"), QStringLiteral("LCID"), kLanguageKorean);
}

bool WriteLanguageId(ProfileStore& store, int32_t lcid) {
    return store.WriteProfileInt(QStringLiteral("Locale"), QStringLiteral("LCID"), lcid);
}

bool ReadShowTips(const ProfileStore& store) {
    return store.GetProfileInt(QStringLiteral("Tips"), QStringLiteral("ShowTips"), 1) != 0;
}

bool WriteShowTips(ProfileStore& store, bool show) {
    return store.WriteProfileInt(QStringLiteral("Tips"), QStringLiteral("ShowTips"), show ? 1 : 0);
}

int32_t ReadTipNumber(const ProfileStore& store) {
    return store.GetProfileInt(QStringLiteral("Tips"), QStringLiteral("Number"), 0);
}

bool WriteTipNumber(ProfileStore& store, int32_t number) {
    return store.WriteProfileInt(QStringLiteral("Tips"), QStringLiteral("Number"), number);
}

}  // namespace svt
