#!/usr/bin/env bash
# Sets everything up, builds and runs every test: once in a normal build, then
# the web page in a browser, then under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

# The game as a web page, played in headless Chromium. The libraries for the
# web are built once per build folder.
"$root/scripts/web.sh" --build-only
"$root/scripts/web-test.sh"

"$root/scripts/setup.sh" "$root/build-sanitize" -DVELMARIA_SANITIZE=ON -DVELMARIA_BENCH=OFF
export LSAN_OPTIONS="suppressions=$root/tests/lsan_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs")
