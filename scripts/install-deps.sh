#!/usr/bin/env bash
# Installs every Debian package the game and its tests need, skipping those already present.
# Works as root, or as a normal user through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libepoxy-dev libglm-dev
  libsdl2-mixer-dev
  libbullet-dev librecast-dev
  nlohmann-json3-dev libsqlite3-dev
  libimgui-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

# Another package manager (an unattended upgrade, a second terminal) may hold the package
# locks; wait for it instead of failing, and say so.
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
lock_holder() {
  local lock
  for lock in "${locks[@]}"; do
    [ -e "$lock" ] || continue
    if command -v fuser >/dev/null 2>&1; then
      if "${sudo_cmd[@]}" fuser "$lock" >/dev/null 2>&1; then echo "$lock"; return 0; fi
    elif command -v lslocks >/dev/null 2>&1; then
      if lslocks -n -o PATH 2>/dev/null | grep -qxF "$lock"; then echo "$lock"; return 0; fi
    fi
  done
  return 1
}
wait_for_locks() {
  local held waited=0
  while held=$(lock_holder); do
    if [ "$waited" -eq 0 ]; then
      echo "install-deps: another package manager holds $held; waiting for it to finish"
    elif [ $((waited % 30)) -eq 0 ]; then
      echo "install-deps: still waiting ($waited s)"
    fi
    sleep 5
    waited=$((waited + 5))
  done
}
# apt also waits on its own for the package database lock, up to this many seconds.
lock_wait=(-o DPkg::Lock::Timeout=600)

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
wait_for_locks
echo "install-deps: updating the package lists"
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -q
wait_for_locks
# Without -qq apt prints each package as it is fetched, unpacked and set up.
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: done"
