#!/usr/bin/env bash
# The game as a web page: installs what is missing (Emscripten, Chromium and
# the rest, from Debian), builds the libraries for the web once
# (scripts/web-deps.sh), the game's data with a desktop build, then the page
# into build-web/page, and serves it on http://127.0.0.1:8000/.
# Usage: scripts/web.sh [--build-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${VELMARIA_WEB_BUILD:-"$root/build-web"}
desktop=${VELMARIA_DESKTOP_BUILD:-"$root/build"}

# The data is made by the content tools, which run on this machine.
VELMARIA_TARGET=velmaria_game_content "$root/scripts/setup.sh" "$desktop"
cmake --build "$desktop" --target velmaria_game_data

"$root/scripts/web-deps.sh" "$web"
# Debian's Emscripten beside a newer Node than Debian's: see web-deps.sh.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
  -DVELMARIA_WEB_PREFIX="$web/deps/prefix" -DVELMARIA_WEB_GAME_DATA="$desktop/game/file" > /dev/null
cmake --build "$web"

[[ "${1:-}" == "--build-only" ]] && exit 0
exec node "$root/tools/web/serve.mjs" "$web/page" 8000
