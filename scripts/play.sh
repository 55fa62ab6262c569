#!/usr/bin/env bash
# Sets up a fresh machine, builds the game in Release and starts it on the shipped level.
# Extra arguments go to the game (see `hollow-stacks --help`); file names in them mean what
# they mean in the folder this is run from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -x "$root/build-release/app/hollow-stacks" ]; then
  echo "play: building the game in $root/build-release (the first build takes a few minutes)"
fi
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DHS_BUILD_TESTS=OFF \
  -DHS_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$jobs" --target hollow-stacks
exec "$root/build-release/app/hollow-stacks" "$@"
