#!/usr/bin/env bash
# Installs the browser test's Node modules (puppeteer-core, from the lock file
# in tests/web/) into the web build folder once, again only when the lock file
# changes, and prints the node_modules folder for NODE_PATH-style use.
# Usage: scripts/web-browser-modules.sh [build-web]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-"$root/build-web"}
modules=$web/browser-test
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json" ||
  [[ ! -e "$modules/node_modules/puppeteer-core/package.json" ]]; then
  mkdir -p "$modules"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
echo "$modules/node_modules"
