// dxlauncher: what it does below 2048 (through a recording host), and how
// the real program finds and replaces itself with the named program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "setup/HelpPage.h"
#include "setup/Launcher.h"
#include "testsupport/TempDir.h"

namespace svt::setup {
namespace {

namespace fs = std::filesystem;

// Every host call is recorded as a tagged string in `calls`, so the tests can check which host
// operations RunLauncher invoked and in what order. ShowRequirement also keeps the text it was
// given in `shown` and returns the constructor flag, which lets a test act as if a display is
// present (true) or absent (false).
class RecordingHost final : public LauncherHost {
  public:
    explicit RecordingHost(bool display) : display_(display) {}
    // Exec only records the call and the process is not replaced, so RunLauncher returns normally
    // and its result can be checked.
    void Exec(const std::string& program) override { calls.push_back("exec " + program); }
    bool ShowRequirement(const std::string& caption, const std::string& text) override {
        calls.push_back("box " + caption);
        shown = text;
        // When this is false, the headless test expects no "open" call to follow.
        return display_;
    }
    void PrintError(const std::string& text) override { calls.push_back("stderr " + text); }
    void OpenPage(const std::string& url) override { calls.push_back("open " + url); }

    std::vector<std::string> calls;
    std::string shown;

  private:
    bool display_;
};

// Every other request field keeps its default. Comparing against a one-element vector makes any
// extra box, message or page opening fail the test.
TEST(RunLauncher, At2048StartsTheProgramAndNothingElse) {
    RecordingHost host(true);
    LaunchRequest request;
    request.program = "svtuner";
    request.version = 2048;
    EXPECT_EQ(RunLauncher(request, host), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"exec svtuner"});
}

// The order is fixed: stderr first, then the box, then the page. The stderr entry is built from
// host.shown, so the printed line must be the boxed text exactly, prefixed with "System
// Requirement: ".
TEST(RunLauncher, BelowItPrintsAndShowsWhatIsMissingThenOpensTheHelpPage) {
    RecordingHost host(true);
    LaunchRequest request;
    request.program = "svtuner";
    request.version = 1536;
    request.missing = {Prerequisite::Soundfont, Prerequisite::Synthesizer};
    request.helpPage = "file:///usr/share/svtuner/help/prerequisites.html";
    EXPECT_EQ(RunLauncher(request, host), 0);
    // ASSERT rather than EXPECT, because the checks below index calls[2].
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0], "stderr System Requirement: " + host.shown);
    EXPECT_EQ(host.calls[1], "box System Requirement");
    EXPECT_EQ(host.calls[2], "open " + request.helpPage);
    EXPECT_NE(host.shown.find("General MIDI soundfont"), std::string::npos) << host.shown;
    EXPECT_NE(host.shown.find("FluidSynth"), std::string::npos) << host.shown;
    // One install command names the packages for both listed prerequisites, so the text merges
    // them into a single line.
    EXPECT_NE(host.shown.find("sudo apt install timgm6mb-soundfont libfluidsynth3"),
              std::string::npos)
        << host.shown;
}

// With no missing list, the version alone must choose the text. LinuxRuntimeTest pairs 1792 with
// PlatformPlugin, and the install line for that is expected in both languages.
TEST(RunLauncher, HeadlessPrintsTheSameTextAndOpensNothing) {
    for (const Language language : {Language::English, Language::Korean}) {
        RecordingHost host(false);
        // No list: the code alone names what is missing.
        LaunchRequest request;
        request.version = 1792;
        request.language = language;
        request.helpPage = "file:///h.html";
        EXPECT_EQ(RunLauncher(request, host), 0);
        // Only two calls are made: the refused box ends the sequence without an "open". The page's
        // URL is instead expected inside the text itself.
        ASSERT_EQ(host.calls.size(), 2u);
        EXPECT_EQ(host.calls[0], "stderr System Requirement: " + host.shown);
        EXPECT_EQ(host.calls[1], "box System Requirement");  // refused: no display
        EXPECT_NE(host.shown.find("sudo apt install libqt6gui6 qt6-wayland"), std::string::npos);
        EXPECT_NE(host.shown.find("file:///h.html"), std::string::npos);
        EXPECT_NE(
            host.shown.find(language == Language::Korean ? "플랫폼 플러그인" : "platform plugin"),
            std::string::npos)
            << host.shown;
    }
}

// FindHelpPageFrom takes the program's directory and a page name. It must return the page's path
// formed exactly as root/page, or an empty string when no layout holds it.
TEST(FindHelpPage, FindsThePageInTheBuildAndTheInstallLayouts) {
    const test::TempDir temp;
    const fs::path root = temp.Path();
    struct Row {
        const char* programDir;
        const char* page;  // where the page lies, or nullptr for nowhere
    };
    const Row rows[] = {
        {"build/setup", "build/help/prerequisites.html"},          // build tree
        {"usr/bin", "usr/share/svtuner/help/prerequisites.html"},  // install tree
        {"portable", "portable/help/prerequisites.html"},          // beside the program
        {"lonely/bin", nullptr},
    };
    // The rows use separate top-level directories under one root, so each row's expectation
    // depends only on the files that row created.
    for (const Row& row : rows) {
        fs::create_directories(root / row.programDir);
        if (row.page != nullptr) {
            fs::create_directories((root / row.page).parent_path());
            std::ofstream(root / row.page) << "<html></html>";
        }
        const std::string found =
            FindHelpPageFrom((root / row.programDir).string(), "prerequisites.html");
        // This is a string comparison, so a path containing ".." or any other spelling of the same
        // file would not match.
        EXPECT_EQ(found, row.page != nullptr ? (root / row.page).string() : "") << row.programDir;
    }
}

#ifdef SVT_DXLAUNCHER
// Runs the real dxlauncher with one argument in `cwd`, PATH set to `path`
// and no display; returns the exit status.
struct Outcome {
    // Stays -1 when the child did not exit normally, for example when a signal killed it.
    int status = -1;
    std::string out, err;
};

// The launcher binary runs in a forked child with stdout and stderr redirected to files in cwd,
// and the parent reads them back after waitpid. The child's own codes 100, 101 and 102 mark a
// failed chdir, redirection or execl. They stay apart from the launcher's statuses of 0, 2 and 7
// used below.
Outcome Launch(const std::string& arg, const fs::path& cwd, const std::string& path,
               const fs::path& record) {
    const fs::path outFile = cwd / "launcher.out";
    const fs::path errFile = cwd / "launcher.err";
    const pid_t pid = fork();
    if (pid == 0) {
        // Between fork and exec, only _exit is used on failure, so the child never runs the
        // parent's atexit handlers or flushes its inherited stdio buffers.
        if (chdir(cwd.c_str()) != 0) _exit(100);
        setenv("PATH", path.c_str(), 1);
        // The copied recorder writes its argv lines to the file named here, which Lines reads
        // back.
        setenv("SVT_RECORD_FILE", record.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr))
            _exit(101);
        // argv[0] is the binary's path. The variadic list must end in a null cast to char*.
        execl(SVT_DXLAUNCHER, SVT_DXLAUNCHER, arg.c_str(), static_cast<char*>(nullptr));
        _exit(102);
    }
    Outcome run;
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS is meaningful only after WIFEXITED is true.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream out, err;
    // A file the child never created reads back as an empty string.
    out << std::ifstream(outFile).rdbuf();
    err << std::ifstream(errFile).rdbuf();
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Each line is returned without its newline. A missing file gives an empty vector.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DxLauncher : public ::testing::Test {
  protected:
    // The recorder is copied into root/bin, and PATH lists that directory ahead of the system
    // ones. A bare "svt-recorder" therefore resolves there unless the working directory holds its
    // own copy.
    void SetUp() override {
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "work");
        fs::copy_file(SVT_ARGV_RECORDER, root_ / "bin" / "svt-recorder");
        path_ = (root_ / "bin").string() + ":/usr/bin:/bin";
    }

    // temp_ is declared before root_ because members initialise in declaration order, and root_'s
    // initializer calls temp_.Path().
    test::TempDir temp_;
    fs::path root_ = temp_.Path();
    std::string path_;
};

// argv[0] is the full path found on PATH, while the one argument is the name exactly as given.
TEST_F(DxLauncher, FindsANameOnTheSearchPathAndGivesItTheNameAsItsOnlyArgument) {
    const Outcome run = Launch("svt-recorder", root_ / "work", path_, root_ / "record");
    EXPECT_EQ(run.status, 7) << run.err;  // the recorder's status: the launcher was replaced
    const std::vector<std::string> expected = {(root_ / "bin" / "svt-recorder").string(),
                                               "svt-recorder"};
    EXPECT_EQ(Lines(root_ / "record"), expected);
}

TEST_F(DxLauncher, StartsAFullPathAndLooksInTheCurrentDirectoryFirst) {
    const fs::path full = root_ / "bin" / "svt-recorder";
    // This PATH omits root/bin, so only the full path can reach the recorder, and both recorded
    // lines are that path.
    EXPECT_EQ(Launch(full.string(), root_ / "work", "/usr/bin:/bin", root_ / "record").status, 7);
    EXPECT_EQ(Lines(root_ / "record"), (std::vector<std::string>{full.string(), full.string()}));

    // root/bin is still on PATH, yet the record names the work-directory copy, so the current
    // directory is searched first. The record holds only the second run's two lines.
    fs::copy_file(full, root_ / "work" / "svt-recorder");
    EXPECT_EQ(Launch("svt-recorder", root_ / "work", path_, root_ / "record").status, 7);
    EXPECT_EQ(
        Lines(root_ / "record"),
        (std::vector<std::string>{(root_ / "work" / "svt-recorder").string(), "svt-recorder"}));
}

TEST_F(DxLauncher, AMissingProgramEndsWithZeroAndNoMessage) {
    // Both a bare name not found on PATH and an absolute path that does not exist must end with
    // status 0, empty output and no record file, which shows nothing was started.
    for (const std::string name : {"svt-no-such-program", "/nonexistent/svt-recorder"}) {
        const Outcome run = Launch(name, root_ / "work", path_, root_ / "record");
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_FALSE(fs::exists(root_ / "record")) << name;
    }
}

TEST_F(DxLauncher, WithoutExactlyOneArgumentPrintsUsage) {
    const Outcome run = Launch("", root_ / "work", path_, root_ / "record");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: dxlauncher PROGRAM"), std::string::npos);
}

#endif  // SVT_DXLAUNCHER

}  // namespace
}  // namespace svt::setup
