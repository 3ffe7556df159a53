#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz") and runs each for a
# bounded time from its corpus in the repository. New inputs the fuzzer finds
# go to a scratch folder, so the corpus in the repository does not change; a
# crash leaves its input in build/fuzz/findings/ and fails the run.
#   scripts/fuzz.sh [SECONDS]      (default 60 per target)
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-60}
TARGETS=(
  "fuzz_sound_file audio/tests/fuzz/corpus"
  "fuzz_settings tuner/tests/fuzz/corpus"
)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${SVT_JOBS:-$(nproc)}"

findings=build/fuzz/findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
for entry in "${TARGETS[@]}"; do
  read -r target corpus <<<"$entry"
  exe=$(find build/fuzz -type f -name "$target" -perm -u+x | head -n1)
  mkdir -p "$scratch/$target"
  echo "== $target: ${SECONDS_EACH}s from $corpus"
  "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$scratch/$target" "$corpus"
done
