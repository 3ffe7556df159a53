// Chooses the mixer backend of this machine.
#include <cstdlib>
#include <string>

#include "mixer/AlsaMixerBackend.h"
#include "mixer/MixerBackend.h"
#include "mixer/PulseMixerBackend.h"

namespace svt {

// Reads SVT_MIXER_API: "none" gives no backend, "alsa" skips the server, and any other value tries
// the sound server first.
std::unique_ptr<MixerBackend> CreateMixerBackend(UiPoster poster) {
    const char* env = std::getenv("SVT_MIXER_API");
    const std::string choice = env ? env : "";
    if (choice == "none") return nullptr;
    if (choice != "alsa") {
        auto pulse = std::make_unique<PulseMixerBackend>(poster);
        // With "pulse" the server backend is kept even when unconnected; otherwise an unreachable
        // server falls back to ALSA.
        if (pulse->Connected() || choice == "pulse") return pulse;
    }
    return std::make_unique<AlsaMixerBackend>(std::move(poster));
}

}  // namespace svt
