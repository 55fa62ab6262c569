#!/usr/bin/env bash
# Sets up a fresh machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test. Tests that need a display run under a virtual X server. Extra arguments go
# to ctest; file names in them mean what they mean in the folder this is run from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -d "$root/build-test" ]; then
  echo "test: building everything in $root/build-test (the first build takes several minutes)"
fi
cmake -S "$root" -B "$root/build-test" -DHS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DHS_BUILD_BENCH=OFF
cmake --build "$root/build-test" -j"$jobs"

# The web version for the browser test (its libraries are built once into the web cache). A
# failed web build leaves no site, so the browser test fails with the rest of the suite run.
# The navigation library's source is not served by Debian's archive here, so the web build
# runs only when HS_RECAST_SOURCE names an unpacked recastnavigation source or the web cache
# already holds the libraries; otherwise the browser test is left out, and this says so.
ctest_extra=()
if [ -n "${HS_RECAST_SOURCE:-}" ] || compgen -G "${HS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hollow-stacks-web}/deps-*/lib/libRecast.a" >/dev/null; then
  bash "$root/scripts/install-web-deps.sh"
  if ! HS_WEB_JOBS="$jobs" bash "$root/scripts/web-build.sh"; then
    rm -rf "$root/build-web/site"
    echo "test: the web build failed (see above); the browser test will fail" >&2
  fi
else
  ctest_extra=(-E '^WebPage\.')
  echo "test: NOT building or testing the web version: the recastnavigation source is not to be had" >&2
  echo "test: from the package archive; set HS_RECAST_SOURCE to an unpacked recastnavigation source" >&2
  echo "test: of the version scripts/web-deps.sh names to build and test it" >&2
fi

# Leaks are checked in every test but those that open windows (tests/CMakeLists.txt says why).
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Mesa's software renderer keeps the display tests independent of any GPU.
export LIBGL_ALWAYS_SOFTWARE=1
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 720x1280x24" ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs" ${ctest_extra[@]+"${ctest_extra[@]}"} "$@"
else
  ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs" ${ctest_extra[@]+"${ctest_extra[@]}"} "$@"
fi
