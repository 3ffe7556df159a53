/*
 * Turns text from the environment or options into a CaptureChoice, makes the matching backend, and
 * holds the one backend a process captures from. The first successful SelectCaptureInput fixes it.
 * Otherwise the first DefaultCaptureEngineFactory call builds it from the environment, falling
 * back to the default input, and every factory returned shares it.
 */
#include "audio/CaptureChoice.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "audio/BackendCaptureEngine.h"
#include "audio/FileToneBackend.h"
#include "audio/SoundFileStream.h"

namespace svt {

bool ParseAudioApi(std::string_view text, AudioApi* api, std::string* error) {
    if (text == "pulse") {
        *api = AudioApi::Pulse;
    } else if (text == "alsa") {
        *api = AudioApi::Alsa;
    } else if (text == "jack") {
        *api = AudioApi::Jack;
    } else {
        *error = "Unknown audio API '" + std::string(text) + "' (use pulse, alsa or jack)";
        return false;
    }
    return true;
}

bool ParseCaptureInput(std::string_view text, CaptureChoice* choice, std::string* error) {
    constexpr std::string_view kTone = "tone:";
    if (text.empty()) {
        *error = "Empty capture input";
        return false;
    }
    // The tone prefix is checked first, so a file path that begins with tone: is read as a tone.
    if (text.substr(0, kTone.size()) == kTone) {
        const std::string_view number = text.substr(kTone.size());
        double hz = 0.0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), hz);
        // The whole rest must parse as a finite number strictly between 0 and 22050, half the
        // 44100 Hz capture rate; tone:440Hz fails because of the trailing text.
        if (ec != std::errc{} || end != number.data() + number.size() || !std::isfinite(hz) ||
            hz <= 0.0 || hz >= 22050.0) {
            *error = "Invalid tone '" + std::string(text) +
                     "' (use tone:FREQ with FREQ in Hz above 0 and below 22050)";
            return false;
        }
        choice->kind = CaptureChoice::Kind::Tone;
        choice->toneHz = hz;
        return true;
    }
    std::error_code ec;
    // Any text that is not an existing regular file is taken as a device identifier, including a
    // mistyped file path.
    if (std::filesystem::is_regular_file(std::filesystem::path(text), ec)) {
        choice->kind = CaptureChoice::Kind::File;
        choice->file = std::string(text);
        return true;
    }
    choice->kind = CaptureChoice::Kind::Device;
    choice->device = std::string(text);
    return true;
}

bool ApplyCaptureEnvironment(CaptureChoice* choice, std::string* error) {
    // Unset or empty variables leave the choice as it is. The API is applied before the input, and
    // a failure stops there with its message in error.
    if (const char* api = std::getenv("SVT_AUDIO_API"); api && *api) {
        if (!ParseAudioApi(api, &choice->api, error)) return false;
    }
    if (const char* input = std::getenv("SVT_AUDIO_INPUT"); input && *input) {
        if (!ParseCaptureInput(input, choice, error)) return false;
    }
    return true;
}

std::shared_ptr<CaptureBackend> MakeCaptureBackend(const CaptureChoice& choice,
                                                   std::string* error) {
    switch (choice.kind) {
        case CaptureChoice::Kind::Tone: {
            SignalSource source;
            char id[64];
            // %g keeps six significant digits: 440 gives tone:440, and 440.123456 gives
            // tone:440.123.
            std::snprintf(id, sizeof id, "tone:%g", choice.toneHz);
            source.id = id;
            source.toneHz = choice.toneHz;
            return std::make_shared<FileToneBackend>(std::move(source));
        }
        case CaptureChoice::Kind::File: {
            // Opened here to refuse an unreadable file at once; each capture
            // buffer reads the file again through a stream of its own.
            if (!SoundFileStream::Open(choice.file, error)) return nullptr;
            SignalSource source;
            source.id = choice.file;
            source.file = choice.file;
            return std::make_shared<FileToneBackend>(std::move(source));
        }
        case CaptureChoice::Kind::Device:
            return std::make_shared<RtAudioBackend>(choice.api, choice.device);
        case CaptureChoice::Kind::DefaultDevice:
            break;
    }
    // DefaultDevice gives RtAudio on the chosen API with no device named.
    return std::make_shared<RtAudioBackend>(choice.api);
}

namespace {

std::mutex gSelectionMutex;
std::shared_ptr<CaptureBackend> gSelected;  // guarded by gSelectionMutex

}  // namespace

bool SelectCaptureInput(std::shared_ptr<CaptureBackend> backend) {
    std::lock_guard lock(gSelectionMutex);
    // The first non-null backend wins; null is refused so that it cannot block a later choice.
    if (gSelected || !backend) return false;
    gSelected = std::move(backend);
    return true;
}

CaptureEngineFactory DefaultCaptureEngineFactory() {
    // The whole choice runs under the lock, so concurrent first calls build a single backend.
    std::lock_guard lock(gSelectionMutex);
    if (!gSelected) {
        CaptureChoice choice;
        std::string error;
        if (ApplyCaptureEnvironment(&choice, &error))
            gSelected = MakeCaptureBackend(choice, &error);
        if (!gSelected) {
            // error holds the message of whichever step failed: the environment parse or the file
            // open.
            std::fprintf(stderr, "%s; capturing from the default input instead\n", error.c_str());
            gSelected = MakeCaptureBackend(CaptureChoice{}, &error);
        }
    }
    return MakeCaptureEngineFactory(gSelected);
}

}  // namespace svt
