/*
 * Runs the program with standard input from /dev/null and its standard output and error sent to
 * two files in a fresh temporary folder. It waits for the program to end, then reads both files
 * back into the result. The folder and its files go when the call returns. When there are no
 * arguments, no folder could be made, or the spawn fails, the result keeps its defaults: status -1
 * and empty output.
 */
#include "testsupport/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "testsupport/TempDir.h"

extern char** environ;

namespace svt::test {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& workDir) {
    ProgramRun run;
    if (args.empty()) return run;
    const TempDir dir;
    if (dir.Path().empty()) return run;
    const std::string out = dir.File("stdout"), err = dir.File("stderr");

    // posix_spawnp takes mutable char* arguments, so it gets pointers into copies; the list must
    // end with a null pointer.
    std::vector<std::string> argCopies = args;
    std::vector<char*> argv;
    for (std::string& a : argCopies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so the output files are opened before the
    // change of directory.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (started) {
        int status = 0;
        pid_t waited;
        // Retrying on EINTR keeps a signal that arrives during the wait from losing the child's
        // status.
        do {
            waited = waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        // A program ended by a signal leaves status at -1, but whatever it wrote before that is
        // still read.
        if (waited == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
        run.out = ReadAll(out);
        run.err = ReadAll(err);
    }
    return run;
}

}  // namespace svt::test
