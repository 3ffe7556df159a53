/*
 * Checks how TunerSettings reads, checks, converts and writes its values through a ProfileStore
 * ini file. Each Load case writes a fresh [Settings] section with LoadFrom, loads it and compares
 * one field. The save tests read the file back both as raw text and through Load. SessionRange
 * copies the order in which a session calls LoadNoteRange and SaveNoteRange around Manual mode, so
 * the Manual search window never reaches the stored user range.
 */
#include "tuner/TunerSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>

namespace svt {
namespace {

class TunerSettingsTest : public ::testing::Test {
  protected:
    // The fixture, and with it the temporary directory, is built anew for each test, so this fixed
    // name never holds a file left over from another test.
    QString Path() const { return dir.path() + "/Sonvale Tuner 2.2.ini"; }

    // Each case gets a file of its own: QSettings caches what it read by file
    // name and may take a rewrite of the same size within the same
    // millisecond for the file it already knows.
    TunerSettings LoadFrom(const QByteArray& settingsSection) {
        const QString path = dir.path() + QString("/case-%1.ini").arg(++cases);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The rows give only key lines, one or two joined by a newline; the section header is
        // added here so that Load finds them under Settings.
        f.write("[Settings]\n" + settingsSection);
        f.close();
        const ProfileStore store(path);
        TunerSettings s;
        s.Load(store);
        return s;
    }

    QTemporaryDir dir;
    int cases = 0;
};

TEST_F(TunerSettingsTest, EmptyStoreGivesTheDefaults) {
    const ProfileStore store(Path());
    TunerSettings s;
    s.viewMode = 1;  // whatever the fields held, Load sets them all
    s.noteRangeLow = 0;
    s.calibration = 3;
    s.Load(store);

    EXPECT_EQ(s.viewMode, 0);
    EXPECT_EQ(s.harmonicsGrid, 1);
    EXPECT_EQ(s.zoomWaveform, 0);
    EXPECT_EQ(s.zoomSpectrum, 1);
    EXPECT_EQ(s.ViewZoom(), 0);
    EXPECT_EQ(s.instrument, General);
    EXPECT_DOUBLE_EQ(s.inharmonicity, 0.00025);
    EXPECT_EQ(s.displayEvery, 1);
    EXPECT_EQ(s.calibration, 0.0);
    EXPECT_EQ(s.halfNoteStyle, 0);
    EXPECT_EQ(s.syllableStyle, 0);
    EXPECT_EQ(s.noteRangeLow, 9);
    EXPECT_EQ(s.noteRangeHigh, 51);
    EXPECT_EQ(s.clefBoundLow, 23);
    EXPECT_EQ(s.clefBoundHigh, 23);
    EXPECT_FALSE(ReadAlwaysOnTop(store));
    EXPECT_EQ(ReadLanguageId(store), kLanguageKorean);
    EXPECT_TRUE(ReadShowTips(store));
    EXPECT_EQ(ReadTipNumber(store), 0);
}

TEST_F(TunerSettingsTest, EveryStoredValueIsCheckedAndConverted) {
    using Field = std::function<double(const TunerSettings&)>;
    // Each accessor returns its field as a double, so integer, enum and double fields share one
    // table and one EXPECT_NEAR.
    const Field zoomW = [](const TunerSettings& s) { return s.zoomWaveform; };
    const Field zoomF = [](const TunerSettings& s) { return s.zoomSpectrum; };
    const Field low = [](const TunerSettings& s) { return s.noteRangeLow; };
    const Field high = [](const TunerSettings& s) { return s.noteRangeHigh; };
    const Field clefLow = [](const TunerSettings& s) { return s.clefBoundLow; };
    const Field clefHigh = [](const TunerSettings& s) { return s.clefBoundHigh; };
    const Field cal = [](const TunerSettings& s) { return s.calibration; };
    const Field inh = [](const TunerSettings& s) { return s.inharmonicity; };
    const Field view = [](const TunerSettings& s) { return s.viewMode; };
    const Field grid = [](const TunerSettings& s) { return s.harmonicsGrid; };
    const Field inst = [](const TunerSettings& s) { return s.instrument; };
    const Field every = [](const TunerSettings& s) { return s.displayEvery; };
    const Field half = [](const TunerSettings& s) { return s.halfNoteStyle; };
    const Field syl = [](const TunerSettings& s) { return s.syllableStyle; };
    struct Row {
        const char* stored;
        Field field;
        double expected;
    };
    // Stored cents are hundredths of the calibration: RefCent=-600 gives -6.0 and -7 gives -0.07.
    // ConstantK counts 40000ths: 100 gives 0.0025. Out-of-range or unreadable values load the
    // default instead of being clamped, as ZoomScaleW=128 and RefCent=abc show.
    const Row rows[] = {
        {"ZoomScaleW=3", zoomW, 1},
        {"ZoomScaleW=64", zoomW, 64},
        {"ZoomScaleW=-4", zoomW, 1},
        {"ZoomScaleW=128", zoomW, 1},
        {"ZoomScaleF=0", zoomF, 0},
        {"ZoomScaleF=1", zoomF, 1},
        {"NoteRngMin=45", low, 9},
        {"NoteRngMin=44\nNoteRngMax=51", low, 44},
        {"NoteRngMin=-1", low, 9},
        {"NoteRngMin=9\nNoteRngMax=15", high, 51},
        {"NoteRngMin=9\nNoteRngMax=16", high, 16},
        {"NoteRngMin=30\nNoteRngMax=36", high, 51},  // a Manual window read back
        {"NoteRngMin=45\nNoteRngMax=16", high, 16},  // checked against the accepted low end
        {"ClefBndLft=23\nClefBndRht=20", clefHigh, 23},
        {"ClefBndLft=30\nClefBndRht=20", clefHigh, 30},
        {"ClefBndLft=6", clefLow, 23},
        {"ClefBndLft=7\nClefBndRht=39", clefHigh, 39},
        {"ClefBndRht=40", clefHigh, 23},
        {"RefCent=601", cal, 0},
        {"RefCent=-600", cal, -6.0},
        {"RefCent=-7", cal, -0.07},
        {"RefCent=abc", cal, 0},
        {"ConstantK=-1", inh, 0.00025},
        {"ConstantK=100", inh, 0.0025},
        {"ConstantK=0", inh, 0},
        {"ConstantK=101", inh, 0.00025},
        {"Display=1", view, 1},
        {"Display=2", view, 0},
        {"HarmonicsLH=0", grid, 0},
        {"HarmonicsLH=2", grid, 1},
        {"Instrument=2", inst, Piano},
        {"Instrument=3", inst, General},
        {"DispTimes=3", every, 3},
        {"DispTimes=0", every, 1},
        {"Halfnote=2", half, 2},
        {"Halfnote=3", half, 0},
        {"NoteIndex=7", syl, 7},
        {"NoteIndex=8", syl, 0},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(row.field(LoadFrom(row.stored)), row.expected, 1e-12) << row.stored;
}

// ViewZoom picks zoomSpectrum when viewMode is 1 and zoomWaveform otherwise.
TEST_F(TunerSettingsTest, ViewZoomFollowsTheLoadedView) {
    EXPECT_EQ(LoadFrom("Display=1\nZoomScaleW=8\nZoomScaleF=16").ViewZoom(), 16);
    EXPECT_EQ(LoadFrom("Display=0\nZoomScaleW=8\nZoomScaleF=16").ViewZoom(), 8);
}

TEST_F(TunerSettingsTest, SaveWritesEveryValueWithRoundedDoubles) {
    ProfileStore store(Path());
    TunerSettings s;
    s.viewMode = 1;
    s.harmonicsGrid = 0;
    s.zoomWaveform = 4;
    s.zoomSpectrum = 0;
    s.instrument = Piano;
    s.inharmonicity = 0.0025;
    s.displayEvery = 3;
    // Saved as RefCent=-7: -0.075 times 100 is -7.5, which StoredRound turns into -7.
    s.calibration = -0.075;
    s.halfNoteStyle = 2;
    s.syllableStyle = 7;
    s.noteRangeLow = 12;
    s.noteRangeHigh = 40;
    s.clefBoundLow = 20;
    s.clefBoundHigh = 30;
    ASSERT_TRUE(s.Save(store));

    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In the order written, which is the order of the settings table.
    EXPECT_EQ(f.readAll(),
              "[Settings]\nDisplay=1\nHarmonicsLH=0\nZoomScaleW=4\nZoomScaleF=0\nInstrument=2\n"
              "ConstantK=100\nDispTimes=3\nRefCent=-7\nHalfnote=2\nNoteIndex=7\n"
              "NoteRngMin=12\nNoteRngMax=40\nClefBndLft=20\nClefBndRht=30\n");

    TunerSettings back;
    back.Load(ProfileStore(Path()));
    EXPECT_EQ(back.instrument, Piano);
    EXPECT_DOUBLE_EQ(back.inharmonicity, 0.0025);
    // The read-back gives the rounded value, -0.07, not the -0.075 that was set.
    EXPECT_DOUBLE_EQ(back.calibration, -0.07);
    EXPECT_EQ(back.noteRangeLow, 12);
    EXPECT_EQ(back.noteRangeHigh, 40);
    EXPECT_EQ(back.clefBoundHigh, 30);
}

// Adding a half before the floor rounds ties upward: -7.5 becomes -7.0 and 12.5 becomes 13. A
// product such as 0.000175 * 40000 that lands a hair off 7 still stores 7. Values beyond int32
// saturate at its limits, and NaN gives 0.
TEST_F(TunerSettingsTest, StoredRoundAddsAHalfAndTakesTheFloor) {
    const struct {
        double x;
        int32_t stored;
    } rows[] = {{-7.5, -7},        {12.5, 13},         {-0.4, 0},
                {7.0000001, 7},    {6.9999999, 7},     {0.000175 * 40000, 7},
                {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::nan(""), 0}};
    for (const auto& row : rows) EXPECT_EQ(StoredRound(row.x), row.stored) << row.x;
}

// How the session uses the settings: its own range fields hold the Manual
// search window while TunerSettings keeps the user's range.
struct SessionRange {
    TunerSettings settings;
    int32_t noteRangeLow = 0, noteRangeHigh = 0;

    void EnterChromatic(const ProfileStore& store) {
        settings.LoadNoteRange(store);
        noteRangeLow = settings.noteRangeLow;
        noteRangeHigh = settings.noteRangeHigh;
    }
    void DragMarkers(int32_t low, int32_t high) {
        settings.noteRangeLow = noteRangeLow = low;
        settings.noteRangeHigh = noteRangeHigh = high;
    }
    // The user range is saved before the session fields are narrowed. Only the session's own
    // fields then take three keys on either side of whiteKey, clamped to 0..51. For example, 29
    // gives the window 26..32.
    void EnterManual(ProfileStore& store, int32_t whiteKey) {
        ASSERT_TRUE(settings.SaveNoteRange(store));
        noteRangeLow = std::max(whiteKey - 3, 0);
        noteRangeHigh = std::min(whiteKey + 3, 51);
    }
};

TEST_F(TunerSettingsTest, ManualSearchWindowIsNeverStoredAsTheUserRange) {
    // Both paths run: quitting while in Manual, and entering Manual a second time, which saves the
    // range again. The settings fields still hold the dragged 12..40 either way, so the final Save
    // cannot write the window.
    for (const bool quitInManual : {false, true}) {
        QFile::remove(Path());
        {
            ProfileStore store(Path());
            SessionRange session;
            session.settings.Load(store);
            session.EnterChromatic(store);
            session.DragMarkers(12, 40);
            session.EnterManual(store, 29);  // A4: window 26..32
            if (!quitInManual) {
                // Sound or Off keeps the window in the session's fields, and
                // entering Manual again from there saves the range again.
                session.EnterManual(store, 29);
            }
            EXPECT_EQ(session.noteRangeLow, 26);
            ASSERT_TRUE(session.settings.Save(store));
        }
        // A new store reads the file afresh, so these checks see what was written rather than
        // values held in memory.
        ProfileStore store(Path());
        TunerSettings next;
        next.Load(store);
        EXPECT_EQ(next.noteRangeLow, 12) << quitInManual;
        EXPECT_EQ(next.noteRangeHigh, 40) << quitInManual;

        SessionRange session;
        // Chromatic mode reloads the user range from the store, so it resumes at 12..40 rather
        // than at the Manual window.
        session.EnterChromatic(store);
        EXPECT_EQ(session.noteRangeLow, 12);
        EXPECT_EQ(session.noteRangeHigh, 40);
    }
}

TEST_F(TunerSettingsTest, OtherValuesHaveTheirOwnDefaultsAndWrites) {
    ProfileStore store(Path());
    ASSERT_TRUE(WriteAlwaysOnTop(store, true));
    ASSERT_TRUE(WriteLanguageId(store, kLanguageEnglish));
    ASSERT_TRUE(WriteShowTips(store, false));
    ASSERT_TRUE(WriteTipNumber(store, 5));
    const ProfileStore again(Path());
    EXPECT_TRUE(ReadAlwaysOnTop(again));
    EXPECT_EQ(ReadLanguageId(again), kLanguageEnglish);
    EXPECT_FALSE(ReadShowTips(again));
    EXPECT_EQ(ReadTipNumber(again), 5);
    // The raw read shows that the flag is stored as the integer 1 under Settings. The -1 fallback
    // would show up if the key were missing.
    EXPECT_EQ(again.GetProfileInt("Settings", "AlwaysOnTop", -1), 1);
}

}  // namespace
}  // namespace svt
