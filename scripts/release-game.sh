# Sourced by the scripts that play many runs: sets `game` to HS_GAME, or to the game built in
# Release in build-release (built first), and `jobs` to HS_JOBS or the number of cores.
game="${HS_GAME:-}"
if [ -z "$game" ]; then
  cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DHS_BUILD_TESTS=OFF \
    -DHS_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/build-release" -j"$(nproc 2>/dev/null || echo 2)" --target hollow-stacks \
    >/dev/null
  game="$root/build-release/app/hollow-stacks"
fi
jobs="${HS_JOBS:-$(nproc 2>/dev/null || echo 2)}"
