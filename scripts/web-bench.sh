#!/usr/bin/env bash
# The web benchmark: transfer size, time to the first frame and a battle
# frame's CPU in headless Chromium against the desktop build (headless, and in
# a window under Xvfb when it is installed). Builds what is missing first (the
# page, the desktop game and its headless runner).
# Usage: scripts/web-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${VELMARIA_WEB_BUILD:-"$root/build-web"}
desktop=${VELMARIA_DESKTOP_BUILD:-"$root/build"}
"$root/scripts/web.sh" --build-only
cmake --build "$desktop" --target velmaria_headless velmaria
modules=$("$root/scripts/web-browser-modules.sh" "$web")
VELMARIA_NODE_MODULES="$modules" node "$root/bench/web_bench.mjs" "$web/page" "$desktop"
