// The operations the DirectX version probe performs on its runtime: load a
// module, find a function in it, free it, write to the debugger output,
// create, query and release the runtime's objects, and start and stop the
// component system. The probe sees only this interface, so one probe runs
// against the real runtime, the Linux stand-in and a scripted test runtime.
#pragma once

#include <cstdint>

namespace svt::setup {

// An opaque module, function or object handle; 0 means none.
using Handle = std::uintptr_t;
inline constexpr Handle kNoHandle = 0;

// The interfaces the probe creates or asks its objects for.
enum class Interface {
    DirectDraw,
    DirectDraw2,
    DirectDraw7,
    Surface3,
    Surface4,
    DirectMusic,
};

// The description the probe creates its primary surface with.
struct SurfaceDescription {
    uint32_t size = 108;    // bytes of the description
    uint32_t flags = 0x1;   // capabilities are valid
    uint32_t caps = 0x200;  // primary surface
};

class DirectXRuntime {
  public:
    virtual ~DirectXRuntime() = default;

    virtual Handle LoadModule(const char* name) = 0;
    virtual Handle FindFunction(Handle module, const char* name) = 0;
    virtual void FreeModule(Handle module) = 0;
    virtual void DebugOutput(const char* text) = 0;

    // Calls a creation function found in a module (DirectDrawCreate or
    // DirectDrawCreateEx) for the default device, asking for `iid`.
    virtual Handle CallCreate(Handle function, Interface iid) = 0;
    // Asks `object` for another of its interfaces; the answer is a new
    // reference that the caller releases.
    virtual Handle QueryInterface(Handle object, Interface iid) = 0;
    // Normal cooperative level, no window.
    virtual bool SetCooperativeLevel(Handle directDraw) = 0;
    virtual Handle CreateSurface(Handle directDraw, const SurfaceDescription& description) = 0;
    virtual void Release(Handle object) = 0;

    virtual bool InitializeComponents() = 0;
    // Creates an object of the in-process server that implements `iid`.
    virtual Handle CreateInstance(Interface iid) = 0;
    virtual void UninitializeComponents() = 0;
};

}  // namespace svt::setup
