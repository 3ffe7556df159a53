#!/usr/bin/env bash
# Builds the project and starts the main program with the given arguments.
# Until the tuner window lands, the main program is the command-line analyzer:
#   scripts/run.sh                           analyse the default capture device (--live)
#   scripts/run.sh FILE.wav                  analyse a sound file, one line per block
#   scripts/run.sh --live --input tone:440   analyse a generated tone (no sound card needed)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

if (($# == 0)); then set -- --live; fi
exec build/release/tools/analyze/svtuner-analyze "$@"
