// The Linux stand-in on this machine (which has what the tuner needs) and
// with each prerequisite hidden in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "setup/DirectXProbe.h"
#include "setup/LinuxRuntime.h"
#include "testsupport/TempDir.h"

namespace svt::setup {
namespace {

// The probe reaches kVersion8 with no debugger text, and every handle the runtime opened must be
// closed again. MissingPrerequisites, fed the same default paths, must agree that nothing is
// missing.
TEST(LinuxRuntime, MachineWithEverythingReaches2048) {
    LinuxRuntime runtime;
    EXPECT_EQ(ProbeDirectXVersion(runtime), kVersion8);
    EXPECT_EQ(runtime.OpenHandles(), 0);
    EXPECT_EQ(runtime.DebugLog(), "");
    EXPECT_TRUE(MissingPrerequisites(runtime.Paths()).empty());
}

// Each row changes one path in a default PrerequisitePaths. It expects the probe code, the
// debugger text and zero open handles. Both MissingPrerequisites and PrerequisiteForVersion must
// name the same single prerequisite, so the code alone maps back to what is missing.
TEST(LinuxRuntime, EachHiddenPrerequisiteGivesItsCodeAndIsNamed) {
    const test::TempDir temp;
    const std::filesystem::path dir = temp.Path();
    const auto notSoundfont = (dir / "not-a-soundfont.sf2").string();
    // The file exists, so this row's failure must come from its contents rather than its absence.
    std::ofstream(notSoundfont) << "RIFF\x10\0\0\0WAVEfmt ";

    struct Row {
        const char* name;
        std::function<void(PrerequisitePaths&)> hide;
        uint32_t code;
        Prerequisite missing;
        const char* debug;
    };
    // The "no" and "wrong" rows share a code but can differ in debugger text. For the synthesizer,
    // 512 comes from a failed load in one row and a failed symbol lookup in the other.
    const Row rows[] = {
        {"no audio library", [](auto& p) { p.audioLibrary = "libsvt-no-such-audio.so.1"; }, 0,
         Prerequisite::AudioCapture, ""},
        // A real library without the capture layer's entry points.
        {"wrong audio library", [](auto& p) { p.audioLibrary = "libfluidsynth.so.3"; }, 0,
         Prerequisite::AudioCapture, "Couldn't LoadLibrary DDraw\r\n"},
        {"no synthesizer", [](auto& p) { p.synthLibrary = "libsvt-no-such-synth.so.3"; }, 512,
         Prerequisite::Synthesizer, "Couldn't LoadLibrary DInput\r\n"},
        {"wrong synthesizer", [](auto& p) { p.synthLibrary = "librtaudio.so.6"; }, 512,
         Prerequisite::Synthesizer, "Couldn't GetProcAddress DInputCreate\r\n"},
        {"no soundfont", [&](auto& p) { p.soundfont = (dir / "missing.sf2").string(); }, 1536,
         Prerequisite::Soundfont, "Couldn't create CLSID_DirectMusic\r\n"},
        {"not a soundfont", [&](auto& p) { p.soundfont = notSoundfont; }, 1536,
         Prerequisite::Soundfont, "Couldn't create CLSID_DirectMusic\r\n"},
        {"no platform plugin", [&](auto& p) { p.platformPluginDirs = {dir.string()}; }, 1792,
         Prerequisite::PlatformPlugin, ""},
    };
    for (const Row& row : rows) {
        PrerequisitePaths paths;
        row.hide(paths);
        LinuxRuntime runtime(paths);
        EXPECT_EQ(ProbeDirectXVersion(runtime), row.code) << row.name;
        EXPECT_EQ(runtime.DebugLog(), row.debug) << row.name;
        EXPECT_EQ(runtime.OpenHandles(), 0) << row.name;
        EXPECT_EQ(MissingPrerequisites(paths), std::vector<Prerequisite>{row.missing}) << row.name;
        EXPECT_EQ(PrerequisiteForVersion(row.code), row.missing) << row.name;
    }
}

// The probe stops at the first failure, the audio library, and gives kVersionNone.
// MissingPrerequisites checks every path and lists both, AudioCapture before Soundfont.
TEST(LinuxRuntime, EverythingMissingIsListedWhileTheProbeStopsAtTheFirst) {
    PrerequisitePaths paths;
    paths.audioLibrary = "libsvt-no-such-audio.so.1";
    paths.soundfont = "/nonexistent/default-GM.sf2";
    LinuxRuntime runtime(paths);
    EXPECT_EQ(ProbeDirectXVersion(runtime), kVersionNone);
    const std::vector<Prerequisite> both = {Prerequisite::AudioCapture, Prerequisite::Soundfont};
    EXPECT_EQ(MissingPrerequisites(paths), both);
}

}  // namespace
}  // namespace svt::setup
