#!/usr/bin/env bash
# The accuracy bench in one command: installs what it needs, builds the
# console analyzer and the speed benchmark, renders the corpus, runs every
# detector and prints the tables (also written, with the plot, to OUT).
#   bench/accuracy/run.sh [OUT]        (default OUT: build/accuracy)
# NOTE_STEP=1 sweeps every note (slower); JOBS sets the parallel runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/accuracy}
cd "$root"
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"${JOBS:-4}" --target svtuner-analyze svt_peer_speed_bench svt_lingot_offline
# The system interpreter: the Python modules come from Debian's packages.
/usr/bin/python3 bench/accuracy/accuracy_bench.py \
  --analyzer build/release/tools/analyze/svtuner-analyze \
  --speed-bench build/release/bench/svt_peer_speed_bench \
  --lingot build/release/bench/svt_lingot_offline \
  --note-step "${NOTE_STEP:-2}" --jobs "${JOBS:-4}" --out "$out"
