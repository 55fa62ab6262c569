# Sourced by the web scripts: points the web compiler at a writable configuration and cache
# of its own under the web cache folder, and its optimizer at the system's node modules.
# The system's compiler configuration stays as it is.
hs_web_cache="${HS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hollow-stacks-web}"
hs_web_compiler_version="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)"
hs_web_toolchain="$hs_web_cache/toolchain-$hs_web_compiler_version"
mkdir -p "$hs_web_toolchain/cache"
if [ ! -f "$hs_web_toolchain/config" ]; then
  # The packaged configuration freezes its cache (read-only); this copy builds into its own.
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten \
    > "$hs_web_toolchain/config.tmp"
  printf "\nCACHE = '%s'\n" "$hs_web_toolchain/cache" >> "$hs_web_toolchain/config.tmp"
  mv "$hs_web_toolchain/config.tmp" "$hs_web_toolchain/config"
fi
export EM_CONFIG="$hs_web_toolchain/config"
export EM_CACHE="$hs_web_toolchain/cache"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
