/*
 * Runs a fixed ladder of runtime steps through the DirectXRuntime interface and returns the
 * version code of the last level reached when a step fails. ProbeDirectXVersion loads DDRAW.DLL
 * and hands it to ProbeWithDirectDraw, then frees it once a code comes back. ObjectRef releases
 * each created or queried object when its scope ends, so every early return drops what it holds.
 * Modules are freed by explicit calls instead. The component system is started once and stopped
 * again on every path after a successful start.
 */
#include "setup/DirectXProbe.h"

namespace svt::setup {
namespace {

// Releases an object when it goes out of scope, unless it was handed on.
class ObjectRef {
  public:
    // Takes over one reference. kNoHandle means there is nothing to release, so a failed create
    // can be wrapped directly and tested with operator bool.
    ObjectRef(DirectXRuntime& runtime, Handle object) : runtime_(runtime), object_(object) {}
    ~ObjectRef() { Reset(); }
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;

    explicit operator bool() const { return object_ != kNoHandle; }
    Handle get() const { return object_; }
    // Clears object_ after releasing, so a Reset followed by the destructor releases only once.
    void Reset() {
        if (object_ != kNoHandle) runtime_.Release(object_);
        object_ = kNoHandle;
    }

  private:
    DirectXRuntime& runtime_;
    Handle object_;
};

// Lets each failing step log its reason and return its code in one expression.
uint32_t Fail(DirectXRuntime& runtime, uint32_t code, const char* text) {
    if (text != nullptr) runtime.DebugOutput(text);
    return code;
}

constexpr const char* kNoDirectMusic = "Couldn't create CLSID_DirectMusic\r\n";

// Steps 2 to 13; the DirectDraw module stays loaded throughout.
uint32_t ProbeWithDirectDraw(DirectXRuntime& rt, Handle ddrawModule) {
    const Handle create = rt.FindFunction(ddrawModule, "DirectDrawCreate");
    if (create == kNoHandle) return Fail(rt, kVersionNone, "Couldn't LoadLibrary DDraw\r\n");

    {
        ObjectRef directDraw(rt, rt.CallCreate(create, Interface::DirectDraw));
        if (!directDraw) return Fail(rt, kVersionNone, "Couldn't create DDraw\r\n");

        // The DirectDraw2 reference lives only to the end of this if statement. Only its existence
        // is tested.
        if (ObjectRef dd2(rt, rt.QueryInterface(directDraw.get(), Interface::DirectDraw2)); !dd2)
            return Fail(rt, kVersion1, "Couldn't QI DDraw2\r\n");

        // DInput is loaded only to look up DirectInputCreateA. The module is freed at once and the
        // function handle is never called.
        const Handle dinput = rt.LoadModule("DINPUT.DLL");
        if (dinput == kNoHandle) return Fail(rt, kVersion2, "Couldn't LoadLibrary DInput\r\n");
        const Handle inputCreate = rt.FindFunction(dinput, "DirectInputCreateA");
        rt.FreeModule(dinput);
        if (inputCreate == kNoHandle)
            return Fail(rt, kVersion2, "Couldn't GetProcAddress DInputCreate\r\n");

        if (!rt.SetCooperativeLevel(directDraw.get()))
            return Fail(rt, kVersionNone, "Couldn't Set coop level\r\n");

        ObjectRef surface(rt, rt.CreateSurface(directDraw.get(), SurfaceDescription{}));
        if (!surface) return Fail(rt, kVersionNone, "Couldn't CreateSurface\r\n");
        // No Surface3 interface means kVersion3, and no Surface4 means kVersion5. Both return
        // inside the scope, so the surface and DirectDraw object are still released.
        if (ObjectRef s3(rt, rt.QueryInterface(surface.get(), Interface::Surface3)); !s3)
            return kVersion3;
        if (ObjectRef s4(rt, rt.QueryInterface(surface.get(), Interface::Surface4)); !s4)
            return kVersion5;
    }  // the surface, then the DirectDraw object, are released here

    // A failed start returns without calling UninitializeComponents, since nothing was started.
    if (!rt.InitializeComponents()) return Fail(rt, kVersion6, kNoDirectMusic);
    if (ObjectRef music(rt, rt.CreateInstance(Interface::DirectMusic)); !music) {
        rt.UninitializeComponents();
        return Fail(rt, kVersion6, kNoDirectMusic);
    }
    rt.UninitializeComponents();

    // This is found in ddrawModule, which the caller keeps loaded until this function returns.
    const Handle createEx = rt.FindFunction(ddrawModule, "DirectDrawCreateEx");
    if (createEx == kNoHandle) return kVersion6_1;
    if (ObjectRef dd7(rt, rt.CallCreate(createEx, Interface::DirectDraw7)); !dd7)
        return kVersion6_1;

    // D3D8.DLL is only loaded and freed. Its presence alone gives kVersion8.
    const Handle d3d = rt.LoadModule("D3D8.DLL");
    if (d3d == kNoHandle) return kVersion7;
    rt.FreeModule(d3d);
    return kVersion8;
}

}  // namespace

// No DDRAW.DLL gives kVersionNone without any debug output. The module is freed only after
// ProbeWithDirectDraw has released all of its objects.
uint32_t ProbeDirectXVersion(DirectXRuntime& runtime) {
    const Handle ddraw = runtime.LoadModule("DDRAW.DLL");
    if (ddraw == kNoHandle) return kVersionNone;
    const uint32_t version = ProbeWithDirectDraw(runtime, ddraw);
    runtime.FreeModule(ddraw);
    return version;
}

}  // namespace svt::setup
