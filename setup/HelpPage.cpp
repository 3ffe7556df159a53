/*
 * Looks for help/<page> in three folders relative to a program folder and returns the first
 * regular file found as a weakly canonical path. FindHelpPage takes that folder from
 * /proc/self/exe.
 */
#include "setup/HelpPage.h"

#include <filesystem>
#include <system_error>

namespace svt::setup {

std::string FindHelpPageFrom(const std::string& programDir, const std::string& page) {
    namespace fs = std::filesystem;
    const fs::path dir(programDir);
    // Order: beside the program, one folder up, then ../share/svtuner. The first match wins.
    for (const fs::path& candidate : {dir / "help" / page, dir / ".." / "help" / page,
                                      dir / ".." / "share" / "svtuner" / "help" / page}) {
        // The error_code overloads make an unreadable candidate count as absent instead of
        // throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return fs::weakly_canonical(candidate, error).string();
    }
    return {};
}

std::string FindHelpPage(const std::string& page) {
    std::error_code error;
    // Without /proc, or if the link cannot be read, the result is empty.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return FindHelpPageFrom(self.parent_path().string(), page);
}

}  // namespace svt::setup
