/*
 * Implements the prerequisite checks used by the Linux runtime and the launcher, and the message
 * telling a user what to install. Each Has check opens what it needs and closes it again, so the
 * checks are independent of one another and of the probe's order. MissingPrerequisites runs all
 * four and keeps their order. PrerequisiteForVersion maps a probe code back to one prerequisite.
 * RequirementText joins the descriptions and Debian package names into one message.
 */
#include "setup/Prerequisites.h"

#include <dlfcn.h>
#include <rtaudio/rtaudio_c.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <fstream>

#include "setup/PrerequisiteChecks.h"

namespace svt::setup {

void* OpenLibrary(const std::string& name) {
    // RTLD_NOW resolves every symbol at load, so a library with unresolvable dependencies fails
    // here. RTLD_LOCAL keeps its symbols out of the global scope.
    return name.empty() ? nullptr : dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Returns -1 for a null library or missing entry points. Otherwise it returns the number of
// capture APIs, which may be 0.
int CaptureApiCount(void* library) {
    if (library == nullptr) return -1;
    using CountFn = unsigned int (*)();
    using ListFn = const rtaudio_api_t* (*)();
    const auto count = reinterpret_cast<CountFn>(dlsym(library, "rtaudio_get_num_compiled_apis"));
    const auto list = reinterpret_cast<ListFn>(dlsym(library, "rtaudio_compiled_api"));
    if (count == nullptr || list == nullptr) return -1;
    const rtaudio_api_t* apis = list();
    // count() is called only when a list came back; a null list counts as no APIs.
    const unsigned int n = apis != nullptr ? count() : 0;
    int capture = 0;
    // Reads count() entries of the list. Only the ALSA, PulseAudio, OSS and JACK entries are
    // counted, and other APIs are skipped.
    for (unsigned int i = 0; i < n; ++i) {
        switch (apis[i]) {
            case RTAUDIO_API_LINUX_ALSA:
            case RTAUDIO_API_LINUX_PULSE:
            case RTAUDIO_API_LINUX_OSS:
            case RTAUDIO_API_UNIX_JACK:
                ++capture;
                break;
            default:
                break;
        }
    }
    return capture;
}

bool HasAudioCapture(const PrerequisitePaths& paths) {
    void* library = OpenLibrary(paths.audioLibrary);
    // This is stricter than the runtime's FindFunction (>= 0): entry points without any capture
    // API fail here.
    const bool ok = CaptureApiCount(library) > 0;
    if (library != nullptr) dlclose(library);
    return ok;
}

bool HasSynthesizer(const PrerequisitePaths& paths) {
    void* library = OpenLibrary(paths.synthLibrary);
    // The library must load and export new_fluid_synth. It is closed again either way.
    const bool ok = library != nullptr && dlsym(library, "new_fluid_synth") != nullptr;
    if (library != nullptr) dlclose(library);
    return ok;
}

bool HasSoundfont(const PrerequisitePaths& paths) {
    // A SoundFont 2 file is a RIFF container of form type "sfbk".
    std::ifstream file(paths.soundfont, std::ios::binary);
    char header[12] = {};
    // An unopenable file or one shorter than 12 bytes fails.
    if (!file.read(header, sizeof header)) return false;
    // Checks bytes 0 to 3 and 8 to 11. Bytes 4 to 7, the RIFF chunk size, are not checked, nor is
    // anything past the header.
    return std::string(header, 4) == "RIFF" && std::string(header + 8, 4) == "sfbk";
}

bool HasPlatformPlugin(const PrerequisitePaths& paths) {
    QStringList dirs;
    for (const std::string& dir : paths.platformPluginDirs) dirs << QString::fromStdString(dir);
    // Given folders replace the defaults entirely. Only an empty list uses Qt's plugin folder and
    // QT_PLUGIN_PATH.
    if (paths.platformPluginDirs.empty()) {
        dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
        const QString extra = qEnvironmentVariable("QT_PLUGIN_PATH");
        // QT_PLUGIN_PATH is colon-separated with empty entries skipped, and each entry gets
        // /platforms appended.
        for (const QString& dir : extra.split(':', Qt::SkipEmptyParts)) dirs << dir + "/platforms";
    }
    for (const QString& dir : dirs) {
        // X11 needs exactly libqxcb.so. Wayland accepts any file matching libqwayland-*.so.
        if (QFileInfo(dir + "/libqxcb.so").isFile()) return true;
        if (!QDir(dir).entryList({"libqwayland-*.so"}, QDir::Files).isEmpty()) return true;
    }
    return false;
}

std::vector<Prerequisite> MissingPrerequisites(const PrerequisitePaths& paths) {
    std::vector<Prerequisite> missing;
    if (!HasAudioCapture(paths)) missing.push_back(Prerequisite::AudioCapture);
    if (!HasSynthesizer(paths)) missing.push_back(Prerequisite::Synthesizer);
    if (!HasSoundfont(paths)) missing.push_back(Prerequisite::Soundfont);
    if (!HasPlatformPlugin(paths)) missing.push_back(Prerequisite::PlatformPlugin);
    return missing;
}

// Thresholds trace as follows. 0x800 or 0x700 give PlatformPlugin. 0x601 and 0x600 give Soundfont.
// 0x500, 0x300 and 0x200 give Synthesizer. 0x100 and 0 give AudioCapture.
Prerequisite PrerequisiteForVersion(uint32_t version) {
    if (version >= 0x700) return Prerequisite::PlatformPlugin;
    if (version >= 0x600) return Prerequisite::Soundfont;
    if (version >= 0x200) return Prerequisite::Synthesizer;
    return Prerequisite::AudioCapture;
}

std::string DescribePrerequisite(Prerequisite p, Language language) {
    const bool ko = language == Language::Korean;
    switch (p) {
        case Prerequisite::AudioCapture:
            return ko ? "오디오 입력 라이브러리 RtAudio (PulseAudio, ALSA 또는 JACK 지원)"
                      : "the audio capture library RtAudio with PulseAudio, ALSA or JACK support";
        case Prerequisite::Synthesizer:
            return ko ? "기준음을 내는 FluidSynth 신디사이저 라이브러리"
                      : "the FluidSynth synthesizer library, which plays the reference tone";
        case Prerequisite::Soundfont:
            return ko ? "General MIDI 사운드폰트 (/usr/share/sounds/sf2/default-GM.sf2)"
                      : "a General MIDI soundfont (/usr/share/sounds/sf2/default-GM.sf2)";
        case Prerequisite::PlatformPlugin:
            return ko ? "X11 또는 Wayland 데스크톱용 Qt 플랫폼 플러그인"
                      : "the Qt platform plugin for an X11 or Wayland desktop";
    }
    // Reached only for a value outside the enum, which gets an empty line.
    return {};
}

std::string DebianPackages(Prerequisite p) {
    switch (p) {
        case Prerequisite::AudioCapture:
            return "librtaudio6";
        case Prerequisite::Synthesizer:
            return "libfluidsynth3";
        case Prerequisite::Soundfont:
            return "timgm6mb-soundfont";
        case Prerequisite::PlatformPlugin:
            return "libqt6gui6 qt6-wayland";
    }
    return {};
}

// The message is a heading, one bullet per missing prerequisite in list order, a Debian install
// command, and a help line when a page is known.
std::string RequirementText(const std::vector<Prerequisite>& missing, Language language,
                            const std::string& helpPage) {
    const bool ko = language == Language::Korean;
    std::string text =
        ko ? "Sonvale Tuner를 실행하는 데 필요한 다음 구성 요소가 이 컴퓨터에 없습니다:\n"
           : "Sonvale Tuner needs the following, which this computer lacks:\n";
    std::string packages;
    for (Prerequisite p : missing) {
        text += "  \u2022 " + DescribePrerequisite(p, language) + "\n";
        // Each entry adds a leading space so the names follow "sudo apt install" directly. For
        // example, {Synthesizer, Soundfont} yields "sudo apt install libfluidsynth3
        // timgm6mb-soundfont". PlatformPlugin adds two packages.
        packages += " " + DebianPackages(p);
    }
    text += ko ? "\n데비안에서는 다음 명령으로 설치한 뒤 다시 실행하십시오:\n"
               : "\nOn Debian, install what is missing with this command, then execute again:\n";
    text += "    sudo apt install" + packages + "\n";
    // The help line appears only when a page was found.
    if (!helpPage.empty()) text += (ko ? "\n도움말: " : "\nHelp: ") + helpPage + "\n";
    return text;
}

}  // namespace svt::setup
