#!/usr/bin/env bash
# The web benchmark: transfer size, time to the first frame and a battle
# frame's CPU in headless Chromium against the desktop build. Builds what is
# missing first (the page, the desktop's headless runner).
# Usage: scripts/web-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${VELMARIA_WEB_BUILD:-"$root/build-web"}
desktop=${VELMARIA_DESKTOP_BUILD:-"$root/build"}
"$root/scripts/web.sh" --build-only
cmake --build "$desktop" --target velmaria_headless
modules=$web/browser-test
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json" ||
  [[ ! -e "$modules/node_modules/puppeteer-core/package.json" ]]; then
  mkdir -p "$modules"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
VELMARIA_NODE_MODULES="$modules/node_modules" node "$root/bench/web_bench.mjs" "$web/page" "$desktop"
