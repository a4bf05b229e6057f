#!/usr/bin/env bash
# The headless runner plays from the title into the first battle of the first
# dungeon and dumps the state at chosen frames: no battle object before the
# battle, then the party and the wave's two slimes with their positions and
# names in UTF-8, at the chosen frame and at the end of the run.
# Usage: runner_battle_dump.sh RUNNER GAME_DIR
set -euo pipefail
runner=$1
game_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat > "$out/input.txt" <<'SCRIPT'
# leave the title, then "出撃" on the home menu, then the first dungeon
30 press Z
200 press Z
260 press Down
280 press Z
320 press Z
SCRIPT
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none \
  "$runner" --dir "$game_dir" --frames 520 --seed 3 --input "$out/input.txt" \
  --state-at "250:$out/home.json" --state-at "499:$out/battle.json" --state "$out/end.json"

fail() { echo "$1"; cat "$2"; exit 1; }
grep -q '"sceneId": 0' "$out/home.json" || fail "frame 250 is not the home menu" "$out/home.json"
! grep -q '"battle"' "$out/home.json" || fail "a battle object outside the battle" "$out/home.json"
for dump in "$out/battle.json" "$out/end.json"; do
  grep -q '"sceneId": 3' "$dump" || fail "no battle running" "$dump"
  grep -q '"stageIndex": 0' "$dump" || fail "not the first dungeon" "$dump"
  test "$(grep -c '"isEnemy": false' "$dump")" -eq 4 || fail "not four members" "$dump"
  for x in 92 242 392 542; do
    grep -q "\"isEnemy\": false, .*\"x\": $x, \"y\": 402" "$dump" || fail "no member at x $x" "$dump"
  done
  for x in 245 395; do
    grep -q "{\"name\": \"スライム\", \"isEnemy\": true, .*\"x\": $x, \"y\": 220" "$dump" ||
      fail "no slime at x $x" "$dump"
  done
done
grep -q '"framesRun": 500' "$out/battle.json" || fail "the dump is not of frame 499" "$out/battle.json"
grep -q '"framesRun": 520' "$out/end.json" || fail "the end dump is not of the last frame" "$out/end.json"
echo "runner: battle state dumped at frame 499 and at the end"
