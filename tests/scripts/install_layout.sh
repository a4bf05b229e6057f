#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: the
# launcher and the program, the data in whichever form the build made, the
# menu entry and the metadata as the desktop's own validators see them, the
# icons at their sizes, the manual and the licence; nothing writable by
# others.
# Usage: install_layout.sh BUILD_DIR BINDIR PROGRAM_DIR DATA_DIR DATA_NAME
#                           SHARE_DIR MAN_DIR DOC_DIR
# (the folders relative to the prefix, as the build sets them; DATA_NAME is
# file or file.dat, whichever form of the data the build makes)
set -euo pipefail
(($# == 8)) || { echo "usage: $0 BUILD_DIR BINDIR PROGRAM_DIR DATA_DIR DATA_NAME SHARE_DIR MAN_DIR DOC_DIR"; exit 2; }
build=$1 bindir=$2 programdir=$3 datadir=$4 data_name=$5 sharedir=$6 mandir=$7 docdir=$8
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" > /dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/a prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

app_id=io.github.velmaria.velmaria

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for program in "$bindir/velmaria" "$programdir/velmaria"; do
  [[ -f "$prefix/$program" && -x "$prefix/$program" ]] || fail "$program is not an installed program"
done
head -n1 "$prefix/$bindir/velmaria" | grep -q '^#!/bin/sh' || fail "the launcher is no shell script"

if [[ $data_name == file.dat ]]; then
  [[ -s "$prefix/$datadir/file.dat" ]] || fail "no data archive"
  [[ ! -e "$prefix/$datadir/file" ]] || fail "loose data beside the archive"
else
  for table in charaData.csv enemyData.csv spellData.csv effect.csv stage/stage0.csv stage/mugen.csv graphic/spell.png; do
    [[ -s "$prefix/$datadir/file/$table" ]] || fail "data file/$table missing"
  done
  [[ ! -e "$prefix/$datadir/file.dat" ]] || fail "an archive beside the loose data"
fi

desktop="$prefix/$sharedir/applications/$app_id.desktop"
# desktop-file-validate before 0.27 (Debian 12 has 0.26) predates the entry
# format 1.5 and calls its SingleMainWindow key unknown: that one complaint
# is no fault.
if ! desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1; then
  if grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending the format' "$work/desktop.log" | grep .; then
    fail "desktop-file-validate"
  fi
fi
grep -qx 'SingleMainWindow=true' "$desktop" || fail "the entry does not say the game has one window"
for key in 'Name\[ja\]' 'GenericName\[ja\]' 'Comment\[ja\]' 'Keywords' 'Keywords\[ja\]'; do
  grep -q "^$key=." "$desktop" || fail "no $key in the menu entry"
done
grep -qx 'Categories=Game;RolePlaying;' "$desktop" || fail "categories"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x "$prefix/$bindir/$exec_name" ]] || fail "the menu entry starts '$exec_name', which is not installed"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")

metainfo="$prefix/$sharedir/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "metainfo names another desktop entry"
for shot in title home battle; do
  grep -q "width=\"1280\" height=\"960\">[^<]*docs/screenshots/1280x960/$shot.png</image>" "$metainfo" ||
    fail "no $shot screenshot at 1280 x 960"
done
grep -q "@[A-Z_]*@" "$metainfo" "$prefix/$bindir/velmaria" && fail "a placeholder was left unfilled"

# PNG: the width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}'; }
icons="$prefix/$sharedir/icons/hicolor"
for size in 48 64 128 256; do
  icon="$icons/${size}x${size}/apps/$icon_name.png"
  if [[ ! -s "$icon" ]]; then
    fail "no $size pixel icon"
  elif [[ "$(png_size "$icon")" != "${size}x${size}" ]]; then
    fail "the $size pixel icon is $(png_size "$icon")"
  fi
done
grep -q '<svg' "$icons/scalable/apps/$icon_name.svg" || fail "no scalable icon"

man="$prefix/$mandir/man6/velmaria.6.gz"
gzip -t "$man" || fail "the manual is not gzipped"
zcat "$man" | grep -q '^\.TH VELMARIA 6' || fail "the manual is not in section 6"
grep -q '^Permission is hereby granted' "$prefix/$docdir/LICENSE" || fail "no licence"

writable=$(find "$prefix" -perm /022 ! -type l)
[[ -z "$writable" ]] || fail "writable by others: $writable"

((failures == 0)) || exit 1
echo "install: programs, data, menu entry and metainfo (validated), icons 48/64/128/256 and SVG, manual, licence"
