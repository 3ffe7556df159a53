// The options of the svtuner command line, for demos, documentation and
// tests. Qt's own options (-platform, -display, ...) pass through untouched.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "display/SessionTypes.h"

namespace svt {

struct ProgramOptions {
    QString input;     // DEVICE, FILE or tone:FREQ; empty: the default input
    QString audioApi;  // pulse, alsa or jack; empty: the default
    QString settingsFile;
    std::optional<TuneMode> mode;  // applied after start-up as the command would be
    QString screenshot;            // PNG of the panel, then quit
    int afterBlocks = 0;           // analysed blocks before the screenshot
    bool version = false;
    bool help = false;
};

// Parses the arguments after the program name. On a bad option returns false
// with a one-line message in `error`.
bool ParseProgramOptions(const QStringList& args, ProgramOptions* options, QString* error);

// The text of --help.
QString ProgramUsage();

}  // namespace svt
