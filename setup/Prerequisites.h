// What the tuner needs from the machine, how the Linux stand-in runtime
// checks it, and how to tell a user what is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace svt::setup {

enum class Prerequisite {
    AudioCapture,    // the RtAudio library with at least one capture API
    Synthesizer,     // the FluidSynth library
    Soundfont,       // a General MIDI soundfont for the reference tone
    PlatformPlugin,  // a Qt platform plugin for an X11 or Wayland desktop
};

// Where the stand-in looks. The defaults are what the tuner itself uses;
// tests point single entries elsewhere to hide one prerequisite.
struct PrerequisitePaths {
    std::string audioLibrary = "librtaudio.so.6";
    std::string synthLibrary = "libfluidsynth.so.3";
    std::string soundfont = "/usr/share/sounds/sf2/default-GM.sf2";
    // Folders that hold Qt's platform plugins; empty means Qt's own plugin
    // folder and those in QT_PLUGIN_PATH.
    std::vector<std::string> platformPluginDirs;
};

// Each check on its own, independent of the probe's order.
bool HasAudioCapture(const PrerequisitePaths& paths);
bool HasSynthesizer(const PrerequisitePaths& paths);
bool HasSoundfont(const PrerequisitePaths& paths);
bool HasPlatformPlugin(const PrerequisitePaths& paths);

std::vector<Prerequisite> MissingPrerequisites(const PrerequisitePaths& paths);

// The prerequisite whose absence the stand-in reports as `version` (below
// 2048); the first in the probe's order for codes it never gives.
Prerequisite PrerequisiteForVersion(uint32_t version);

enum class Language { English, Korean };

// One line naming the prerequisite, and the Debian packages that bring it.
std::string DescribePrerequisite(Prerequisite p, Language language);
std::string DebianPackages(Prerequisite p);

// The text of the "System Requirement" message: what is missing, the
// command that installs it, and where the help page lies.
std::string RequirementText(const std::vector<Prerequisite>& missing, Language language,
                            const std::string& helpPage);

}  // namespace svt::setup
