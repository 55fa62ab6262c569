#!/usr/bin/env bash
# Sets up a fresh machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test. Tests that need a display run under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-test -DHS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DHS_BUILD_BENCH=OFF
cmake --build build-test -j"$jobs"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Mesa's software renderer keeps the display tests independent of any GPU.
export LIBGL_ALWAYS_SOFTWARE=1
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 720x1280x24" ctest --test-dir build-test --output-on-failure -j"$jobs"
else
  ctest --test-dir build-test --output-on-failure -j"$jobs"
fi
