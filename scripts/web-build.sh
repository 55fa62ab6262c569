#!/usr/bin/env bash
# Builds the web version into build-web/ (the libraries once, into the web cache, by
# scripts/web-deps.sh) and lays out the files the page serves in build-web/site/. Prints the
# site folder on its last line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/web-env.sh"
jobs="${HS_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
build="${HS_WEB_BUILD:-$root/build-web}"

deps="$(HS_WEB_JOBS="$jobs" bash "$root/scripts/web-deps.sh" | tail -1)"
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHS_WEB_DEPS="$deps" >/dev/null
cmake --build "$build" -j"$jobs" --target hollow-stacks-web

site="$build/site"
rm -rf "$site.tmp" && mkdir -p "$site.tmp"
cp "$build/app/hollow-stacks.js" "$build/app/hollow-stacks.wasm" "$build/app/hollow-stacks.data" "$site.tmp/"
cp "$root/web/index.html" "$root/web/page.js" "$root/web/sw.js" "$root/web/manifest.webmanifest" "$site.tmp/"
python3 "$root/web/make-icons.py" "$site.tmp"
rm -rf "$site" && mv "$site.tmp" "$site"
echo "web-build: $(du -cb "$site"/* | tail -1 | cut -f1) bytes in $site" >&2
echo "$site"
