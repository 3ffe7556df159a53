// Low-level checks shared by the stand-in runtime and the prerequisite list.
#pragma once

#include <string>

namespace svt::setup {

// dlopen with immediate binding and local symbols; nullptr when absent.
void* OpenLibrary(const std::string& name);

// Capture APIs (ALSA, PulseAudio, OSS, JACK) compiled into an opened RtAudio
// library; -1 when the library lacks the entry points.
int CaptureApiCount(void* rtaudioLibrary);

}  // namespace svt::setup
