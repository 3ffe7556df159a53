// Live analysis for svtuner-analyze: PitchAnalyzer on a capture input (a
// device, a sound file or a tone played in real time), printing the same
// per-block lines as for a file until interrupted or N blocks, and the list
// of capture devices.
#pragma once

#include <cstdint>
#include <ostream>

#include "tools/analyze/AnalyzeOptions.h"

namespace svt::analyze {

// Runs live analysis; results go to `out`, messages to `err`. Returns the
// exit status: 0 when done or interrupted, 2 on a bad input or a capture
// failure.
int AnalyzeLive(const AnalyzeOptions& options, std::ostream& out, std::ostream& err);

// Prints the capture devices of the chosen sound system, the default first,
// one "ID<TAB>NAME" line each. Returns the exit status.
int ListCaptureDevices(const AnalyzeOptions& options, std::ostream& out, std::ostream& err);

// Asks a running AnalyzeLive to finish, as SIGINT does. Any thread, or a
// signal handler.
void RequestLiveStop();

}  // namespace svt::analyze
