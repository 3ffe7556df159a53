// svtuner-analyze: runs the pitch analysis engine over a sound file, or live
// over a capture input, and prints one line per 2048-sample block.
#include <iostream>
#include <sstream>

#include "tools/analyze/AnalyzeOptions.h"
#include "tools/analyze/AnalyzeRun.h"
#include "tools/analyze/LiveRun.h"

int main(int argc, char** argv) {
    using namespace svt::analyze;
    const ParsedCommandLine cmd = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cmd.ok) {
        std::cerr << "svtuner-analyze: " << cmd.error << '\n';
        return 2;
    }
    if (cmd.help) {
        std::cout << UsageText();
        return 0;
    }
    if (cmd.options.listDevices) return ListCaptureDevices(cmd.options, std::cout, std::cerr);
    if (cmd.options.live) return AnalyzeLive(cmd.options, std::cout, std::cerr);
    std::ios::sync_with_stdio(false);
    std::string error;
    if (!AnalyzeFile(cmd.options, std::cout, &error)) {
        std::cerr << "svtuner-analyze: " << error << '\n';
        return 2;
    }
    if (!std::cout) {
        std::cerr << "svtuner-analyze: cannot write the results\n";
        return 2;
    }
    return 0;
}
