#!/usr/bin/env bash
# The README's screenshots, made by the headless runner from a new game:
# the title, the home menu, and a battle (出撃, the third dungeon, the first
# member's spell list open), at the game's 640 x 480 and, for the software
# centres' metadata, at 1280 x 960 (each pixel doubled, as a desktop at
# scale 2 shows the window). Needs the runner, the game data and
# ImageMagick.
# Usage: scripts/screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
runner="$build/tools/velmaria_headless"
if [ ! -x "$runner" ] || [ ! -d "$build/game/file" ]; then
  echo "build the runner and the game first: ninja -C $1 velmaria_headless velmaria_game_content" >&2
  exit 1
fi

# A folder of its own, so that no save file of the build's game folder
# changes what a new game looks like.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/game/file" "$work/file"

cat > "$work/keys.txt" <<'SCRIPT'
# the title's prompt shows from frame 241; any key leads home
300 press Z
# home: the cursor from 編成 down to 出撃
340 press Down
350 press Z
# the dungeon selection: two rows down, to the third dungeon
370 press Down
380 press Down
390 press Z
# the wave banner stands for 90 frames; then スペル for the first member
500 press Down
510 press Z
SCRIPT

env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy \
  "$runner" --dir "$work" --frames 540 --seed 3 --input "$work/keys.txt" \
  --screenshot "280:$out/title.png" --screenshot "335:$out/home.png" --screenshot "530:$out/battle.png"
mkdir -p "$out/1280x960"
for shot in title home battle; do
  # Without ImageMagick's time stamps, so a picture is the same when made again.
  convert "$out/$shot.png" -scale 200% -define png:exclude-chunks=date,time "$out/1280x960/$shot.png"
done
echo "wrote title.png, home.png and battle.png in $out and in $out/1280x960"
