#!/usr/bin/env bash
# Measures how much CPU the windowed game takes: CPU time (user + system) over 5 s of wall clock
# while playing and while paused, on a virtual display when no display is set. Prints one line
# per state, in percent of one core. Usage: scripts/cpu-use.sh [EXECUTABLE [GAME OPTIONS...]]
# (default: build/app/hollow-stacks, built in Release by scripts/play.sh or by hand).
# HS_CPU_USE_SIZE=WxH sets the window size (default 540x960; keep the portrait 9:16 shape, for
# which the taps are placed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/app/hollow-stacks}"
shift || true
[ -x "$exe" ] || { echo "cpu-use: no executable at $exe (build it first)" >&2; exit 2; }
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

if [ -z "${DISPLAY:-}" ] && [ -z "${HS_CPU_USE_INNER:-}" ]; then
  exec env HS_CPU_USE_INNER=1 xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$exe" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
size="${HS_CPU_USE_SIZE:-540x960}"
width="${size%x*}"
height="${size#*x}"
# Screen points of the shipped level, placed at 540 x 960 and scaled to the window: the touch
# area, then the pause button.
at() { awk -v x="$1" -v y="$2" -v w="$width" -v h="$height" 'BEGIN { printf "\"x\":%d,\"y\":%d", x * w / 540, y * h / 960 }'; }
substrate="$(at 270 480)"
pause="$(at 66 894)"
cat >"$work/play.json" <<JSON
[{"t":0.5,"type":"down",$substrate},{"t":0.5,"type":"up",$substrate}]
JSON
cat >"$work/paused.json" <<JSON
[{"t":0.5,"type":"down",$substrate},{"t":0.5,"type":"up",$substrate},
 {"t":1.5,"type":"down",$pause},{"t":1.5,"type":"up",$pause}]
JSON

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

for state in play paused; do
  rm -f "$work/s.db"*
  "$exe" --store "$work/s.db" --size "$size" --input "$work/$state.json" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  sleep 3  # the level is built and the script has run
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "cpu-use: the game ended early:" >&2; cat "$work/err.txt" >&2; exit 1
  fi
  before=$(cpu_ticks "$pid")
  sleep 5
  after=$(cpu_ticks "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v s="$state" -v d="$((after - before))" -v t="$ticks" \
    'BEGIN { printf "%-7s %5.1f %% of one core (%.2f s CPU in 5 s)\n", s, 100 * d / t / 5, d / t }'
done
