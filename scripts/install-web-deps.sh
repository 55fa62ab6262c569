#!/usr/bin/env bash
# Installs what the web build and its browser test need, skipping what is there: the web
# compiler, the browser, the tools that fetch and unpack Debian source packages, node and npm,
# and the test's node packages (tests/web, from its lock file; no browser is downloaded).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(emscripten node-acorn chromium dpkg-dev python3 nodejs)
# npm ships inside some builds of nodejs; Debian's own nodejs needs its npm package.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "install-web-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
  echo "install-web-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ] ||
   [ "$root/tests/web/package-lock.json" -nt "$root/tests/web/node_modules/.package-lock.json" ]; then
  echo "install-web-deps: installing the browser test's node packages"
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
