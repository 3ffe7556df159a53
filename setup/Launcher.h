// dxlauncher's decision: start the named program when the probe reached
// 2048, otherwise tell the user what is missing and open the help page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/Prerequisites.h"

namespace svt::setup {

inline constexpr const char* kRequirementCaption = "System Requirement";

// What the launcher does to the outside world; the real one replaces the
// process, tests record the calls.
class LauncherHost {
  public:
    virtual ~LauncherHost() = default;
    // Replaces the process with `program`, that text its only argument.
    // Returns only when the program could not be started.
    virtual void Exec(const std::string& program) = 0;
    // The message box with the stop icon; false when there is no display.
    virtual bool ShowRequirement(const std::string& caption, const std::string& text) = 0;
    virtual void PrintError(const std::string& text) = 0;
    // Opens a page with the desktop's handler; the launcher then ends.
    virtual void OpenPage(const std::string& url) = 0;
};

struct LaunchRequest {
    std::string program;
    uint32_t version = 0;
    std::vector<Prerequisite> missing;  // may be empty below 2048: the version decides then
    Language language = Language::English;
    std::string helpPage;  // file URL of the prerequisites page; empty when not found
};

// Returns the exit status (0: started, failed to start, or explained).
int RunLauncher(const LaunchRequest& request, LauncherHost& host);

// Looks for `name` in the current directory and then along PATH, and
// replaces the process with it (no shell). Returns only on failure.
void ExecProgram(const std::string& name);

}  // namespace svt::setup
