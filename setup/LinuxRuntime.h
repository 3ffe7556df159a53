// The probe's runtime on Linux: a stand-in that answers the probe's steps by
// checking the multimedia prerequisites of the tuner. The mapping (every
// step not named here succeeds):
//
//   step (module / object)                      Linux check                        code if missing
//   1-3  DDRAW.DLL, DirectDrawCreate, object   RtAudio library, its C entry       0
//                                              point, a capture API compiled in
//   5-6  DINPUT.DLL, DirectInputCreateA        FluidSynth library, new_fluid_synth 512
//   11   DirectMusic object                    General MIDI soundfont readable    1536
//   13   D3D8.DLL                              Qt xcb or wayland platform plugin  1792
//
// So 2048 means the tuner has everything it needs. Libraries are opened with
// dlopen by their fixed names and closed again; nothing is run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "setup/DirectXRuntime.h"
#include "setup/Prerequisites.h"

namespace svt::setup {

class LinuxRuntime final : public DirectXRuntime {
  public:
    explicit LinuxRuntime(PrerequisitePaths paths = {});
    ~LinuxRuntime() override;
    LinuxRuntime(const LinuxRuntime&) = delete;
    LinuxRuntime& operator=(const LinuxRuntime&) = delete;

    Handle LoadModule(const char* name) override;
    Handle FindFunction(Handle module, const char* name) override;
    void FreeModule(Handle module) override;
    // Kept for DebugLog; also written to stderr when SVT_PROBE_TRACE is set,
    // the stand-in for a listening debugger.
    void DebugOutput(const char* text) override;

    Handle CallCreate(Handle function, Interface iid) override;
    Handle QueryInterface(Handle object, Interface iid) override;
    bool SetCooperativeLevel(Handle directDraw) override;
    Handle CreateSurface(Handle directDraw, const SurfaceDescription& description) override;
    void Release(Handle object) override;

    bool InitializeComponents() override;
    Handle CreateInstance(Interface iid) override;
    void UninitializeComponents() override;

    const PrerequisitePaths& Paths() const { return paths_; }
    const std::string& DebugLog() const { return debugLog_; }
    // Modules loaded and objects created that are not yet freed or released.
    int OpenHandles() const { return static_cast<int>(modules_.size() + objects_.size()); }

  private:
    enum class Module { Audio, Synth, Platform };
    Handle NewObject();

    PrerequisitePaths paths_;
    std::map<Handle, std::pair<Module, void*>> modules_;  // handle -> (kind, dlopen handle)
    std::map<Handle, bool> objects_;
    Handle nextHandle_ = 1;
    std::string debugLog_;
};

}  // namespace svt::setup
