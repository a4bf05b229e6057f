#!/usr/bin/env bash
# The browser test against a built page (scripts/web.sh --build-only): Debian's
# headless Chromium driven by puppeteer-core, which is installed into the
# build folder from the lock file once. Screenshots of the title, the home
# menu and a battle go to build-web/screenshots.
# Usage: scripts/web-test.sh [build-web]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-"$root/build-web"}
modules=$("$root/scripts/web-browser-modules.sh" "$web")
VELMARIA_NODE_MODULES="$modules" node "$root/tests/web/browser_test.mjs" "$web/page" "$web/screenshots"
