#!/usr/bin/env bash
# Builds everything and passes every test: the release build runs the whole
# suite (unit, stress, gui, e2e); the sanitizer builds run the unit and stress
# tests under AddressSanitizer+UBSan and the stress tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

# No test is ever run a second time: a test that fails once is a fault to
# find, whether it fails every time or one time in a hundred.

scripts/deps.sh
JOBS=$(nproc)

# Every C++ source follows .clang-format (clang-format -i FILE mends one).
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --preset release >/dev/null
cmake --build --preset release -j"$JOBS"
ctest --preset release -j"$JOBS"

if [[ "${SVT_SKIP_SANITIZERS:-0}" != 1 ]]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$JOBS"
  ctest --preset asan -j"$JOBS" -L 'unit|stress'

  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j"$JOBS" --target stress_tests
  ctest --preset tsan -j"$JOBS" -L 'stress'
fi

# --- Fuzzing: the sound-file reader and the settings parser under libFuzzer,
# a minute each from their corpora (scripts/fuzz.sh; clang from deps.sh). ---
if [[ "${SVT_SKIP_FUZZ:-0}" != 1 ]]; then
  SVT_JOBS="$JOBS" scripts/fuzz.sh "${SVT_FUZZ_SECONDS:-60}"
fi
