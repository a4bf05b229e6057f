#!/usr/bin/env bash
# Sets everything up, builds and starts the game in its window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the game and its content: the tests are the other command's business.
VELMARIA_TARGET=velmaria "$root/scripts/setup.sh" "$root/build"
# The game reads file/ and writes save.dat in its working directory.
cd "$root/build/game"
exec "$root/build/velmaria"
