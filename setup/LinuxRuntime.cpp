/*
 * Answers the probe's module and object calls with checks of the tuner's Linux prerequisites.
 * DDRAW.DLL opens the audio library, DINPUT.DLL opens the synth library, and D3D8.DLL only checks
 * for a platform plugin. Modules and objects draw handles from one counter, so no handle is ever
 * both. modules_ maps a handle to its kind and dlopen handle, and objects_ records the live
 * objects. A function handle is the handle of the module it was found in. That function therefore
 * works only while the module stays loaded.
 */
#include "setup/LinuxRuntime.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "setup/PrerequisiteChecks.h"

namespace svt::setup {

LinuxRuntime::LinuxRuntime(PrerequisitePaths paths) : paths_(std::move(paths)) {}

// Closes libraries of modules the caller never freed.
LinuxRuntime::~LinuxRuntime() {
    for (auto& [handle, module] : modules_)
        if (module.second != nullptr) dlclose(module.second);
}

Handle LinuxRuntime::LoadModule(const char* name) {
    Module kind;
    void* library = nullptr;
    if (std::strcmp(name, "DDRAW.DLL") == 0) {
        kind = Module::Audio;
        library = OpenLibrary(paths_.audioLibrary);
    } else if (std::strcmp(name, "DINPUT.DLL") == 0) {
        kind = Module::Synth;
        library = OpenLibrary(paths_.synthLibrary);
    } else if (std::strcmp(name, "D3D8.DLL") == 0) {
        // No library to hold: the plugin is Qt's to load when the tuner starts.
        if (!HasPlatformPlugin(paths_)) return kNoHandle;
        kind = Module::Platform;
    } else {
        return kNoHandle;
    }
    // Only platform modules may hold no library. A null from OpenLibrary (missing library or empty
    // name) fails the load.
    if (kind != Module::Platform && library == nullptr) return kNoHandle;
    // Counting starts at 1, so kNoHandle is never handed out.
    const Handle handle = nextHandle_++;
    modules_[handle] = {kind, library};
    return handle;
}

Handle LinuxRuntime::FindFunction(Handle module, const char* name) {
    const auto it = modules_.find(module);
    if (it == modules_.end()) return kNoHandle;
    const auto [kind, library] = it->second;
    // The entry points alone are enough here, even with zero capture APIs (>= 0). CallCreate then
    // demands at least one. A library without capture APIs therefore passes this step and fails at
    // DirectDraw creation with kVersionNone.
    if (kind == Module::Audio && std::strcmp(name, "DirectDrawCreate") == 0) {
        // The capture layer's entry point: the list of compiled capture APIs.
        return CaptureApiCount(library) >= 0 ? module : kNoHandle;
    }
    // Always found in an audio module, so the DirectDraw7 step succeeds whenever the audio module
    // loaded.
    if (kind == Module::Audio && std::strcmp(name, "DirectDrawCreateEx") == 0) return module;
    if (kind == Module::Synth && std::strcmp(name, "DirectInputCreateA") == 0)
        return dlsym(library, "new_fluid_synth") != nullptr ? module : kNoHandle;
    return kNoHandle;
}

void LinuxRuntime::FreeModule(Handle module) {
    const auto it = modules_.find(module);
    if (it == modules_.end()) return;
    // After this the handle is gone from modules_, so FindFunction and CallCreate on it return
    // kNoHandle.
    if (it->second.second != nullptr) dlclose(it->second.second);
    modules_.erase(it);
}

void LinuxRuntime::DebugOutput(const char* text) {
    debugLog_ += text;
    if (const char* trace = std::getenv("SVT_PROBE_TRACE"); trace != nullptr && *trace != '\0')
        std::fputs(text, stderr);
}

Handle LinuxRuntime::CallCreate(Handle function, Interface iid) {
    // Function handles are the handle of the audio module they were found in.
    const auto it = modules_.find(function);
    if (it == modules_.end() || it->second.first != Module::Audio) return kNoHandle;
    if (iid == Interface::DirectDraw && CaptureApiCount(it->second.second) < 1) return kNoHandle;
    return NewObject();
}

// Every interface is granted for a live object. Each answer is a new object that must be released
// on its own.
Handle LinuxRuntime::QueryInterface(Handle object, Interface) {
    return objects_.count(object) != 0 ? NewObject() : kNoHandle;
}

bool LinuxRuntime::SetCooperativeLevel(Handle directDraw) {
    return objects_.count(directDraw) != 0;
}

Handle LinuxRuntime::CreateSurface(Handle directDraw, const SurfaceDescription&) {
    return objects_.count(directDraw) != 0 ? NewObject() : kNoHandle;
}

// Erasing an unknown or already released handle does nothing.
void LinuxRuntime::Release(Handle object) {
    objects_.erase(object);
}

// Always succeeds, so the DirectMusic step depends on CreateInstance alone.
bool LinuxRuntime::InitializeComponents() {
    return true;
}

Handle LinuxRuntime::CreateInstance(Interface iid) {
    // The synthesizer's instrument: without a General MIDI soundfont the
    // reference tone has nothing to play.
    if (iid != Interface::DirectMusic || !HasSoundfont(paths_)) return kNoHandle;
    return NewObject();
}

void LinuxRuntime::UninitializeComponents() {}

// Objects share the module counter, keeping the two kinds of handle apart.
Handle LinuxRuntime::NewObject() {
    const Handle handle = nextHandle_++;
    objects_[handle] = true;
    return handle;
}

}  // namespace svt::setup
