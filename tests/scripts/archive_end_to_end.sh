#!/usr/bin/env bash
# The game played by the headless runner from a folder holding only file.dat
# shows the same frames and ends in the same state as from the loose files;
# packed under another key, the archive is named and the game refuses to
# start.
# Usage: archive_end_to_end.sh RUNNER PACKER FILE_FOLDER
set -euo pipefail
runner=$1
packer=$2
files=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/loose" "$out/packed" "$out/wrong"
cp -r "$files" "$out/loose/file"
"$packer" "$out/loose/file" "$out/packed/file.dat" > /dev/null
"$packer" "$out/loose/file" "$out/wrong/file.dat" --key zzzzzzzzzzzzz > /dev/null
cat > "$out/input.txt" <<'SCRIPT'
# through the title to the home menu, into the dungeon list and back
30 press Z
200 press Z
260 press Down
300 press Z
400 press X
SCRIPT
frames="60 120 250 320 599"
play() {
  local folder=$1
  local shots=()
  for frame in $frames; do shots+=(--screenshot "$frame:$out/$folder-$frame.png"); done
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none \
    "$runner" --dir "$out/$folder" --frames 600 --seed 7 --input "$out/input.txt" "${shots[@]}" \
    --state "$out/$folder.json" 2> "$out/$folder.err"
}
play loose || { cat "$out/loose.err"; exit 1; }
play packed || { echo "the game did not start from file.dat"; cat "$out/packed.err"; exit 1; }
for frame in $frames; do
  cmp -s "$out/loose-$frame.png" "$out/packed-$frame.png" || { echo "frame $frame differs"; exit 1; }
done
cmp -s "$out/loose.json" "$out/packed.json" || { diff "$out/loose.json" "$out/packed.json"; exit 1; }
grep -q '"framesRun": 600' "$out/packed.json" || { cat "$out/packed.json"; exit 1; }

status=0
play wrong || status=$?
test "$status" -eq 1 || { echo "under another key the game did not refuse to start (status $status)"; exit 1; }
grep -q "$out/wrong/file.dat: .*key" "$out/wrong.err" || { echo "the wrong key was not reported:"; cat "$out/wrong.err"; exit 1; }
test "$(grep -c "^Velmaria: $out/wrong/file.dat" "$out/wrong.err")" -eq 1 || { echo "reported more than once:"; cat "$out/wrong.err"; exit 1; }
# The refusing message names the archive and its key first, and sums up the
# missing tables that follow from it instead of listing them.
grep -A1 "cannot be used" "$out/wrong.err" | grep -q "^$out/wrong/file.dat: the archive's key does not match" ||
  { echo "the archive was not named first:"; cat "$out/wrong.err"; exit 1; }
grep -q "more problems follow from this" "$out/wrong.err" || { cat "$out/wrong.err"; exit 1; }
! grep -q "0 characters" "$out/wrong.err" || { echo "the consequences were listed:"; cat "$out/wrong.err"; exit 1; }
echo "archive: $(echo $frames | wc -w) frames and the state alike from file.dat; another key refused"
