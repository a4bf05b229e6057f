#!/usr/bin/env bash
# Sets everything up, builds and starts the game in its window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
# The game reads file/ and writes save.dat in its working directory.
cd "$root/build/game"
exec "$root/build/velmaria"
