// Command line of svtuner-analyze.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/AnalysisTypes.h"

namespace svt::analyze {

enum class OutputFormat { Text, Json, Summary };

struct AnalyzeOptions {
    std::string file;
    InstrumentMode mode = General;
    double inharmonicity = kDefaultInharmonicity;
    bool hasRange = false;
    int lowestNote = 21;
    int highestNote = 108;
    double calibrationCents = 0.0;  // A4 shift for the note and cents columns
    std::string noisePrintFile;     // empty: no noise reduction
    OutputFormat format = OutputFormat::Text;

    // Live analysis of a capture input instead of a file.
    bool live = false;
    bool listDevices = false;
    std::string device;    // --device: a capture device identifier
    std::string input;     // --input: a sound file or tone:FREQ
    std::string audioApi;  // --audio-api: pulse, alsa or jack (empty: environment or pulse)
    int64_t blocks = 0;    // --blocks: stop after this many blocks (0: until interrupted)
};

struct ParsedCommandLine {
    bool ok = false;
    bool help = false;
    AnalyzeOptions options;
    std::string error;  // one line, set when !ok
};

// Parses the arguments after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

}  // namespace svt::analyze
