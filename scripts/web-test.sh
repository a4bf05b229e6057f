#!/usr/bin/env bash
# The web build's tests (scripts/web.sh --build-only builds them): the blend
# loops as the page runs them, under Node, then the browser test against the
# built page: Debian's headless Chromium driven by puppeteer-core, which is
# installed into the build folder from the lock file once. Screenshots of the
# title, the home menu and a battle go to build-web/screenshots.
# Usage: scripts/web-test.sh [build-web]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-"$root/build-web"}
# The blend loops as the page runs them, under Node (fetch off: it cannot load a file: URL).
node --no-experimental-fetch "$web/tests/velmaria_web_blend_tests.js"
modules=$("$root/scripts/web-browser-modules.sh" "$web")
VELMARIA_NODE_MODULES="$modules" node "$root/tests/web/browser_test.mjs" "$web/page" "$web/screenshots"
