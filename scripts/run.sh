#!/usr/bin/env bash
# Builds the project and starts the tuner window with the given arguments:
#   scripts/run.sh                        tune from the default input
#   scripts/run.sh --input tone:440       tune a generated tone (no sound card needed)
#   scripts/run.sh --input FILE.wav       tune a sound file played in real time
# The tuner starts listening at once (Chromatic mode) unless --mode says
# otherwise; svtuner --help lists the other options.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

case " $* " in
  *" --mode"*) ;;
  *) set -- --mode chromatic "$@" ;;
esac
exec build/release/shell/svtuner "$@"
