// Finds a help page installed with the programs: beside the program, one
// folder up (the build tree), or in ../share/svtuner (the install tree).
#pragma once

#include <string>

namespace svt::setup {

// Absolute path of help/<page> near the running program; empty when absent.
std::string FindHelpPage(const std::string& page);

// Same, starting from the folder `programDir`.
std::string FindHelpPageFrom(const std::string& programDir, const std::string& page);

}  // namespace svt::setup
