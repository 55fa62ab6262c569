#!/usr/bin/env bash
# Sets up a fresh machine, builds the game in Release and starts it on the shipped level.
# Extra arguments go to the game (see `hollow-stacks --help`).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DHS_BUILD_TESTS=OFF -DHS_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j"$jobs" --target hollow-stacks
exec ./build-release/app/hollow-stacks "$@"
