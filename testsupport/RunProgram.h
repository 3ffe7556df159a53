// Runs a program to its end and collects what it wrote, for tests that drive
// the program's executables.
#pragma once

#include <string>
#include <vector>

namespace svt::test {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it could not run or was killed
    std::string out, err;
};

// Runs `args` (a program found on PATH, or a path, and its arguments), in
// `workDir` when one is given, and returns its exit status and its whole
// standard output and error. The output goes through files, not pipes, so a
// daemon the program leaves behind cannot keep the call waiting.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& workDir = {});

}  // namespace svt::test
