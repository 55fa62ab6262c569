#!/usr/bin/env bash
# Records or checks the game's record of a fixed set of runs, so that a change meant to leave
# behaviour alone (a restructuring, a rename, a speed-up) can show that it did.
#
#   scripts/compare-dumps.sh record DIR    write every run's dump and event log into DIR
#   scripts/compare-dumps.sh check DIR     run the same set again and compare byte for byte
#
# The set: the autopilot on levels 1-20 (two levels each, so a reload is in every run), the
# pointer scripts in scripts/dump-runs/ on levels 1, 2 and 7 (one of them with scene overrides),
# and, where a display can be had (xvfb-run), two screenshots of the windowed game.
# HS_GAME names the executable; by default a Release build in build-release is made. Record and
# check with the same build type: optimisation may change the last bit of a float.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() { echo "usage: scripts/compare-dumps.sh record|check DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
mode=$1
dir=$2
case "$mode" in record|check) ;; *) usage ;; esac

source "$root/scripts/release-game.sh"

if [ "$mode" = record ]; then
  out="$dir"
  mkdir -p "$out"
else
  [ -d "$dir" ] || { echo "compare-dumps: no recorded runs in $dir" >&2; exit 2; }
  out="$(mktemp -d)"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"; [ "$mode" = check ] && rm -rf "$out"' EXIT

# One run: NAME, then the game's arguments. The dump and the event log land in OUT as NAME.json
# and NAME.events; the exit code and stderr are kept too, since a refused run is behaviour.
run() {
  local name=$1
  shift
  local code=0
  "$game" --store "$work/$name.db" --dump "$out/$name.json" --events "$out/$name.events" "$@" \
    >/dev/null 2>"$out/$name.err" || code=$?
  echo "$code" >"$out/$name.exit"
}

running=0
spawn() {
  run "$@" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
}

for level in $(seq 1 20); do
  spawn "bot-$level" --headless --bot --levels 2 --dt 0.04 --frames 9000 --seed "$level"
done
scripts="$root/scripts/dump-runs"
for level in 1 2 7; do
  for script in square zigzag taps; do
    spawn "$script-$level" --headless --input "$scripts/$script.json" --dt 0.02 --frames 3000 \
      --seed "$level"
  done
done
spawn "overrides-3" --headless --input "$scripts/zigzag.json" --dt 0.02 --frames 3000 --seed 3 \
  --set AIOptionsLoader._enemyChaseSpeed=1.4 --set PlayerOptionsLoader._playerMovementSpeed=1.6
wait

if command -v xvfb-run >/dev/null 2>&1; then
  for level in 2 10; do
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 720x1280x24" \
      "$game" --bot --seed "$level" --dt 0.04 --frames 400 --size 360x640 \
      --store "$work/shot-$level.db" --screenshot "$out/shot-$level.png" --at-frame 380 \
      >/dev/null 2>"$out/shot-$level.err" || echo "$?" >"$out/shot-$level.exit"
  done
fi

if [ "$mode" = record ]; then
  echo "compare-dumps: recorded $(ls "$out" | wc -l) files in $out"
  exit 0
fi

different=0
for file in "$dir"/*; do
  name=$(basename "$file")
  if [ ! -e "$out/$name" ]; then
    echo "missing: $name"
    different=1
  elif ! cmp -s "$file" "$out/$name"; then
    echo "differs: $name"
    different=1
  fi
done
for file in "$out"/*; do
  [ -e "$dir/$(basename "$file")" ] || { echo "new: $(basename "$file")"; different=1; }
done
if [ "$different" -ne 0 ]; then
  echo "compare-dumps: the runs differ from $dir"
  exit 1
fi
echo "compare-dumps: all $(ls "$dir" | wc -l) files are the same as in $dir"
