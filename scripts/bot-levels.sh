#!/usr/bin/env bash
# Lets the autopilot play many levels headless and prints each level's outcome (with the game
# time of a win) and the win rate. Each level gets five minutes of game time and a fresh
# progress store.
#
#   scripts/bot-levels.sh [FIRST [LAST]] [-- GAME ARGUMENTS...]
#
# FIRST and LAST default to 1 and 50. Arguments after -- go to every run (e.g. --set ...).
# HS_GAME names the game executable to use; by default the game is built in Release in
# build-release. HS_JOBS runs that many levels at once (default: the number of cores).
# HS_DUMPS names a folder that keeps each level's dump (LEVEL.json) for a closer look.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

first=1
last=50
if [ $# -gt 0 ] && [ "$1" != "--" ]; then first=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then last=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
extra=("$@")

source "$root/scripts/release-game.sh"

if [ -n "${HS_DUMPS:-}" ]; then mkdir -p "$HS_DUMPS"; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Five minutes of game time in frames of two physics steps.
frames=7500
play() {
  local level=$1
  "$game" --headless --bot --levels 1 --dt 0.04 --frames "$frames" --seed "$level" \
    --store "$work/$level.db" --dump "$work/$level.json" "${extra[@]}" \
    >"$work/$level.out" 2>"$work/$level.err" || true
  local outcome="no dump"
  if [ -f "$work/$level.json" ]; then
    outcome=$(sed -n 's/^  "outcome": "\(.*\)",\{0,1\}$/\1/p' "$work/$level.json")
    [ -n "$outcome" ] || outcome="no outcome"
    # "playing" after five minutes: the bot ran out of time.
    [ "$outcome" = "playing" ] && outcome="timeout"
    # The game time at which the victory screen showed, from the dump's event log.
    if [ "$outcome" = "won" ]; then
      local at
      at=$(tr -d ' \n' <"$work/$level.json" | grep -o '"name":"victory","step":[0-9]*,"t":[0-9.]*' |
        head -1 | sed 's/.*"t"://')
      [ -n "$at" ] && outcome=$(printf 'won in %.1f s' "$at")
    fi
  fi
  echo "$outcome" >"$work/$level.outcome"
  if [ -n "${HS_DUMPS:-}" ] && [ -f "$work/$level.json" ]; then cp "$work/$level.json" "$HS_DUMPS/"; fi
}

running=0
for level in $(seq "$first" "$last"); do
  play "$level" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

won=0
total=0
for level in $(seq "$first" "$last"); do
  outcome=$(cat "$work/$level.outcome")
  printf 'level %d: %s\n' "$level" "$outcome"
  total=$((total + 1))
  case "$outcome" in won*) won=$((won + 1)) ;; esac
done
printf 'won %d of %d levels (%d %%)\n' "$won" "$total" $((100 * won / total))
