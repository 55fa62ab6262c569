#!/usr/bin/env bash
# Builds the libraries the web version links (SDL2, Bullet's collision part, Recast/Detour)
# for WebAssembly from Debian's source packages, once, into a folder outside the repository
# keyed by the compiler's and the sources' versions. Prints that folder (the install prefix)
# on its last line. Later runs find it and build nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/web-env.sh"
jobs="${HS_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# A private source list made from the machine's own package sources, so the machine's apt
# configuration is never changed.
apt_dir="$hs_web_cache/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
rm -f "$apt_dir/sources.list.d/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources.list.d/main.list"
fi
apt_opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")

# Newest source version of a package in the private list.
source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}
if [ -z "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v partial || true)" ] ||
   [ -z "$(source_version libsdl2)" ]; then
  echo "web-deps: reading the source package lists" >&2
  apt-get "${apt_opts[@]}" update -q >&2
fi
sdl_version="$(source_version libsdl2)"
bullet_version="$(source_version bullet)"
recast_version="$(source_version recastnavigation)"
if [ -z "$sdl_version" ] || [ -z "$bullet_version" ] || [ -z "$recast_version" ]; then
  echo "web-deps: the source packages libsdl2, bullet and recastnavigation are not in the package sources" >&2
  exit 1
fi
key="sdl2-$sdl_version.bullet-$bullet_version.recast-$recast_version.em-$hs_web_compiler_version"
prefix="$hs_web_cache/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

src="$hs_web_cache/src"
mkdir -p "$src"
fetch() {  # package version -> prints the unpacked folder
  local pkg="$1" version="$2" dir
  dir="$src/$pkg-$version"
  if [ ! -d "$dir" ]; then
    echo "web-deps: fetching the source of $pkg $version" >&2
    rm -rf "$src/tmp-$pkg" && mkdir -p "$src/tmp-$pkg"
    if ! (cd "$src/tmp-$pkg" && apt-get "${apt_opts[@]}" source -q --only-source "$pkg=$version" >&2); then
      echo "web-deps: the package sources did not give the source of $pkg $version (see above)" >&2
      rm -rf "$src/tmp-$pkg"
      return 1
    fi
    local unpacked
    unpacked="$(find "$src/tmp-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$unpacked" "$dir"
    rm -rf "$src/tmp-$pkg"
  fi
  echo "$dir"
}
sdl_src="$(fetch libsdl2 "$sdl_version")" || exit 1
bullet_src="$(fetch bullet "$bullet_version")" || exit 1
# HS_RECAST_SOURCE may name an unpacked source of the same version where the package
# sources do not serve it.
if [ -n "${HS_RECAST_SOURCE:-}" ]; then
  recast_src="$HS_RECAST_SOURCE"
elif ! recast_src="$(fetch recastnavigation "$recast_version")"; then
  echo "web-deps: without the navigation library's source the web version cannot be built" \
       "(HS_RECAST_SOURCE may name an unpacked recastnavigation $recast_version source)" >&2
  exit 1
fi

build="$hs_web_cache/build-$key"
rm -rf "$prefix"
mkdir -p "$build" "$prefix/lib" "$prefix/include"
start=$(date +%s)

echo "web-deps: building SDL2 $sdl_version for the web" >&2
emcmake cmake -S "$sdl_src" -B "$build/sdl2" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF \
  -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >&2
cmake --build "$build/sdl2" -j"$jobs" >&2
cmake --install "$build/sdl2" >&2

# Only the collision part is used; the rest of the physics library is not built.
echo "web-deps: building Bullet $bullet_version (collision only) for the web" >&2
emcmake cmake -S "$bullet_src" -B "$build/bullet" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
  -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >&2
cmake --build "$build/bullet" -j"$jobs" --target BulletCollision LinearMath >&2
find "$build/bullet" -name 'libBulletCollision.a' -exec cp {} "$prefix/lib/" \;
find "$build/bullet" -name 'libLinearMath.a' -exec cp {} "$prefix/lib/" \;
mkdir -p "$prefix/include/bullet"
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)

echo "web-deps: building Recast/Detour $recast_version for the web" >&2
emcmake cmake -S "$recast_src" -B "$build/recast" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF >&2
cmake --build "$build/recast" -j"$jobs" --target Recast Detour >&2
find "$build/recast" -name 'libRecast*.a' -exec cp {} "$prefix/lib/libRecast.a" \;
find "$build/recast" -name 'libDetour.a' -o -name 'libDetour-*.a' | head -1 | xargs -I{} cp {} "$prefix/lib/libDetour.a"
mkdir -p "$prefix/include/recastnavigation"
cp "$recast_src"/Recast/Include/*.h "$recast_src"/Detour/Include/*.h "$prefix/include/recastnavigation/"

rm -rf "$build"
echo "web-deps: the libraries took $(( $(date +%s) - start )) s to build" >&2
touch "$prefix/.complete"
echo "$prefix"
