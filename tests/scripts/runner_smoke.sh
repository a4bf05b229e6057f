#!/usr/bin/env bash
# The headless runner plays 600 frames of the real game with no display and
# no sound device, and leaves a screenshot and the state as JSON.
# Usage: runner_smoke.sh RUNNER GAME_DIR
set -euo pipefail
runner=$1
game_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat > "$out/input.txt" <<'SCRIPT'
# a key tapped during the intro, another one later
30 press Z
300 press X
SCRIPT
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none \
  "$runner" --dir "$game_dir" --frames 600 --seed 7 --input "$out/input.txt" \
  --screenshot "599:$out/last.png" --state "$out/state.json"
test -s "$out/last.png" || { echo "no screenshot"; exit 1; }
head -c 8 "$out/last.png" | od -An -tx1 | grep -q "89 50 4e 47" || { echo "screenshot is no PNG"; exit 1; }
grep -q '"framesRun": 600' "$out/state.json" || { cat "$out/state.json"; exit 1; }
grep -q '"party": \[0, 1, 2, 3\]' "$out/state.json" || { cat "$out/state.json"; exit 1; }
test "$(grep -c '"inParty": true' "$out/state.json")" -eq 4 || { cat "$out/state.json"; exit 1; }
echo "runner: 600 frames, screenshot and state written"
