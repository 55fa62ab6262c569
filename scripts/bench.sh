#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; display benchmarks run under a virtual X server.
# Extra arguments go to every benchmark; file names in them mean what they mean in the folder
# this is run from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DHS_BUILD_TESTS=OFF \
  -DHS_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build-bench" -j"$jobs"
for b in "$root"/build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if command -v xvfb-run >/dev/null 2>&1; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24" "$b" "$@"
  else
    "$b" "$@"
  fi
done
