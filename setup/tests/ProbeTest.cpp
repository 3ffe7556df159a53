// The probe against a scripted runtime that fails one chosen operation: the
// code, the debugger text, and that everything obtained is given back.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "setup/DirectXProbe.h"

namespace svt::setup {
namespace {

// Turns an interface id into the word used in step names such as "query Surface3". "?" is reached
// only for a value outside the enumerators.
const char* Name(Interface iid) {
    switch (iid) {
        case Interface::DirectDraw:
            return "DirectDraw";
        case Interface::DirectDraw2:
            return "DirectDraw2";
        case Interface::DirectDraw7:
            return "DirectDraw7";
        case Interface::Surface3:
            return "Surface3";
        case Interface::Surface4:
            return "Surface4";
        case Interface::DirectMusic:
            return "DirectMusic";
    }
    return "?";
}

// Every operation has a name ("load DDRAW.DLL", "query Surface3", ...); the
// one named `failing` fails, all others succeed.
class ScriptedRuntime final : public DirectXRuntime {
  public:
    // The name "nothing fails" matches no step, so every operation succeeds.
    explicit ScriptedRuntime(std::string failing) : failing_(std::move(failing)) {}

    // Each acquiring call records its step and returns kNoHandle if that step is the failing one.
    // Otherwise it returns a fresh handle tracked in modules_ or objects_. The release calls
    // expect exactly one erase, so a double free or an unknown handle fails the test.
    Handle LoadModule(const char* name) override {
        if (Step(std::string("load ") + name)) return kNoHandle;
        return Track(modules_);
    }
    Handle FindFunction(Handle module, const char* name) override {
        EXPECT_TRUE(modules_.count(module)) << "function looked up in a freed module";
        if (Step(std::string("find ") + name)) return kNoHandle;
        // Function handles come from the same counter but are not tracked, as nothing releases
        // them.
        return nextHandle_++;
    }
    void FreeModule(Handle module) override { EXPECT_EQ(modules_.erase(module), 1u); }
    void DebugOutput(const char* text) override { debug += text; }
    Handle CallCreate(Handle, Interface iid) override {
        if (Step(std::string("create ") + Name(iid))) return kNoHandle;
        return Track(objects_);
    }
    Handle QueryInterface(Handle object, Interface iid) override {
        EXPECT_TRUE(objects_.count(object)) << "query on a released object";
        if (Step(std::string("query ") + Name(iid))) return kNoHandle;
        return Track(objects_);
    }
    bool SetCooperativeLevel(Handle dd) override {
        EXPECT_TRUE(objects_.count(dd));
        return !Step("cooperative level");
    }
    Handle CreateSurface(Handle dd, const SurfaceDescription& d) override {
        EXPECT_TRUE(objects_.count(dd));
        // The probe must fill the surface description with exactly these values.
        EXPECT_EQ(d.size, 108u);
        EXPECT_EQ(d.flags, 0x1u);
        EXPECT_EQ(d.caps, 0x200u);
        if (Step("create surface")) return kNoHandle;
        return Track(objects_);
    }
    void Release(Handle object) override { EXPECT_EQ(objects_.erase(object), 1u); }
    // componentsUp_ counts successful initialisations. CreateInstance requires exactly one, and
    // UninitializeComponents requires every object released first, which fixes the teardown order
    // the probe must follow.
    bool InitializeComponents() override {
        if (Step("initialize components")) return false;
        ++componentsUp_;
        return true;
    }
    Handle CreateInstance(Interface iid) override {
        EXPECT_EQ(componentsUp_, 1);
        if (Step(std::string("instance ") + Name(iid))) return kNoHandle;
        return Track(objects_);
    }
    void UninitializeComponents() override {
        EXPECT_EQ(objects_.size(), 0u) << "components stopped with an object alive";
        --componentsUp_;
    }

    std::string debug;
    std::vector<std::string> steps;
    // Sums open modules, live objects and initialisations not undone; 0 means everything obtained
    // was given back.
    size_t Leftovers() const { return modules_.size() + objects_.size() + componentsUp_; }

  private:
    bool Step(const std::string& name) {
        steps.push_back(name);
        return name == failing_;
    }
    // Handles are never reused, so a stale handle cannot match a later module or object.
    Handle Track(std::set<Handle>& into) {
        into.insert(nextHandle_);
        return nextHandle_++;
    }

    std::string failing_;
    std::set<Handle> modules_;
    std::set<Handle> objects_;
    int componentsUp_ = 0;
    Handle nextHandle_ = 1;
};

struct Row {
    const char* failing;
    uint32_t code;
    const char* debug;
};

// A fresh runtime per row fails one named step. The code records how far the probe got, for
// example 256 when "query DirectDraw2" fails and 512 when "load DINPUT.DLL" fails. Failing
// "cooperative level" or "create surface" gives 0 even though earlier stages passed. Only some
// failures write debugger text.
TEST(ProbeDirectXVersion, EachFailingStepGivesItsCodeAndTextAndReleasesEverything) {
    const Row rows[] = {
        {"load DDRAW.DLL", 0, ""},
        {"find DirectDrawCreate", 0, "Couldn't LoadLibrary DDraw\r\n"},
        {"create DirectDraw", 0, "Couldn't create DDraw\r\n"},
        {"query DirectDraw2", 256, "Couldn't QI DDraw2\r\n"},
        {"load DINPUT.DLL", 512, "Couldn't LoadLibrary DInput\r\n"},
        {"find DirectInputCreateA", 512, "Couldn't GetProcAddress DInputCreate\r\n"},
        {"cooperative level", 0, "Couldn't Set coop level\r\n"},
        {"create surface", 0, "Couldn't CreateSurface\r\n"},
        {"query Surface3", 768, ""},
        {"query Surface4", 1280, ""},
        {"initialize components", 1536, "Couldn't create CLSID_DirectMusic\r\n"},
        {"instance DirectMusic", 1536, "Couldn't create CLSID_DirectMusic\r\n"},
        {"find DirectDrawCreateEx", 1537, ""},
        {"create DirectDraw7", 1537, ""},
        {"load D3D8.DLL", 1792, ""},
        {"nothing fails", 2048, ""},
    };
    for (const Row& row : rows) {
        ScriptedRuntime runtime(row.failing);
        EXPECT_EQ(ProbeDirectXVersion(runtime), row.code) << row.failing;
        EXPECT_EQ(runtime.debug, row.debug) << row.failing;
        EXPECT_EQ(runtime.Leftovers(), 0u) << row.failing;
    }
}

// With no failure, all 15 acquiring steps run in this fixed order. Releases are not recorded as
// steps, so the list ends at "load D3D8.DLL".
TEST(ProbeDirectXVersion, RunsTheStepsInTheirOrder) {
    ScriptedRuntime runtime("nothing fails");
    ASSERT_EQ(ProbeDirectXVersion(runtime), 2048u);
    const std::vector<std::string> expected = {
        "load DDRAW.DLL",          "find DirectDrawCreate", "create DirectDraw",
        "query DirectDraw2",       "load DINPUT.DLL",       "find DirectInputCreateA",
        "cooperative level",       "create surface",        "query Surface3",
        "query Surface4",          "initialize components", "instance DirectMusic",
        "find DirectDrawCreateEx", "create DirectDraw7",    "load D3D8.DLL",
    };
    EXPECT_EQ(runtime.steps, expected);
}

}  // namespace
}  // namespace svt::setup
