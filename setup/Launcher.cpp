/*
 * RunLauncher execs the program once the version reaches kVersion8. Otherwise it builds the
 * requirement text, prints it to stderr, shows it in a box, and opens the help page only when the
 * box appeared and a page is known. ExecProgram prefers an executable regular file in the current
 * directory over a PATH search.
 */
#include "setup/Launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include "setup/DirectXProbe.h"

namespace svt::setup {

int RunLauncher(const LaunchRequest& request, LauncherHost& host) {
    if (request.version >= kVersion8) {
        host.Exec(request.program);
        return 0;  // could not start it: no message
    }
    std::vector<Prerequisite> missing = request.missing;
    // With no list, the version picks one entry. For example, kVersion6 (0x600) gives Soundfont.
    if (missing.empty()) missing.push_back(PrerequisiteForVersion(request.version));
    const std::string text = RequirementText(missing, request.language, request.helpPage);
    // Printed first in every case: a display that cannot be opened must not
    // swallow the message.
    host.PrintError(std::string(kRequirementCaption) + ": " + text);
    if (host.ShowRequirement(kRequirementCaption, text) && !request.helpPage.empty())
        host.OpenPage(request.helpPage);
    return 0;
}

void ExecProgram(const std::string& name) {
    if (name.empty()) return;
    // The name is argv[0] and the only argument.
    char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
    // Names containing a slash skip the local check; execvp then takes them as paths.
    if (name.find('/') == std::string::npos) {
        const std::string local = "./" + name;
        struct stat st {};
        if (::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(local.c_str(), X_OK) == 0)
            ::execv(local.c_str(), argv);
    }
    ::execvp(name.c_str(), argv);
}

}  // namespace svt::setup
