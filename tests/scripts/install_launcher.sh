#!/usr/bin/env bash
# The installed game through its launcher, as a player starts it.
#
# First the launcher's rules, with a stand-in for the game that reports the
# folder it was started in: which folder the environment chooses, links to
# the data made, repointed and cleaned up, the player's own data left alone,
# paths with blanks, a moved installation, missing data refused.
#
# Then the real game under Xvfb, started from another folder: it plays to
# the home menu and saves into $XDG_DATA_HOME/velmaria/save.dat, a second
# start finds that progress, and the prefix is byte for byte what the
# installation left.
# Usage: install_launcher.sh BUILD_DIR BINDIR PROGRAM_DIR DATA_DIR DATA_NAME
#                             SHARE_DIR MAN_DIR DOC_DIR
# (as for install_layout.sh; the last three are not used here)
set -euo pipefail
(($# >= 5)) || { echo "usage: $0 BUILD_DIR BINDIR PROGRAM_DIR DATA_DIR DATA_NAME ..."; exit 2; }
build=$1 bindir=$2 programdir=$3 datadir=$4 data_name=$5
source "$(dirname "$0")/x_display.sh"
begin_x_script Xvfb xdotool wmctrl openbox sha256sum

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix="$work/game prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }
other_name=file.dat
[[ $data_name == file.dat ]] && other_name=file

# Every path, kind, mode and link target, and every file's checksum.
listing() {
  (cd "$1" && find . -printf '%p %y %m %l\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z |
    xargs -0 sha256sum)
}
listing "$prefix" > "$work/prefix-before.txt"

# --- The launcher's rules, with a stand-in game -------------------------------
stand_in="$work/stand-in prefix"
cp -a "$prefix" "$stand_in"
printf '#!/bin/sh\npwd -P\n' > "$stand_in/$programdir/velmaria"
installed_data=$(cd "$stand_in/$datadir" && pwd -P)/$data_name

# Runs the launcher from an unrelated folder with exactly the given
# environment; its output is the folder the game was started in.
launch() {
  local launcher=$1
  shift
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && env -i PATH="$PATH" "$@" "$launcher") 2> "$work/launch.err"
}

h="$work/home of player"
mkdir -p "$h"
expect_folder() {
  local what=$1 expected=$2
  shift 2
  local started
  if ! started=$(launch "$stand_in/$bindir/velmaria" "$@"); then
    fail "$what: the launcher failed: $(cat "$work/launch.err")"
    return
  fi
  [[ "$started" == "$expected" ]] || fail "$what: started in '$started', not '$expected'"
  [[ "$(readlink "$expected/$data_name")" == "$installed_data" ]] || fail "$what: $data_name is not linked to the data"
}
#              case                          expected folder                      environment
expect_folder "XDG_DATA_HOME with blanks"   "$work/data home/velmaria"           HOME="$h" XDG_DATA_HOME="$work/data home"
expect_folder "XDG_DATA_HOME unset"         "$h/.local/share/velmaria"           HOME="$h"
expect_folder "XDG_DATA_HOME empty"         "$h/.local/share/velmaria"           HOME="$h" XDG_DATA_HOME=
expect_folder "XDG_DATA_HOME relative"      "$h/.local/share/velmaria"           HOME="$h" XDG_DATA_HOME=relative/data
expect_folder "the folder already there"    "$work/data home/velmaria"           HOME="$h" XDG_DATA_HOME="$work/data home"
[[ ! -e "$work/elsewhere/relative" ]] || fail "a relative XDG_DATA_HOME made a folder where the launcher was started"

if launch "$stand_in/$bindir/velmaria" > /dev/null; then
  fail "started without HOME or XDG_DATA_HOME"
fi
grep -q "velmaria: neither XDG_DATA_HOME nor HOME" "$work/launch.err" || fail "no home: said '$(cat "$work/launch.err")'"

# A link left by an older installation is pointed at this one; a link of the
# other form (which the kit would read first) is removed; a link started
# through (as a desktop might) finds the installation all the same.
user="$work/data home/velmaria"
ln -sfn "/nowhere/velmaria/$data_name" "$user/$data_name"
ln -sfn "/nowhere/velmaria/$other_name" "$user/$other_name"
mkdir -p "$work/links"
ln -s "$stand_in/$bindir/velmaria" "$work/links/velmaria"
expect_folder "links of an old installation" "$user" HOME="$h" XDG_DATA_HOME="$work/data home"
[[ ! -L "$user/$other_name" ]] || fail "the link of the other form was left"
expect_folder "started through a link" "$user" HOME="$h" XDG_DATA_HOME="$work/data home"

# A moved installation: the link follows it.
moved="$work/moved prefix"
mv "$stand_in" "$moved"
stand_in=$moved
installed_data=$(cd "$stand_in/$datadir" && pwd -P)/$data_name
expect_folder "a moved installation" "$user" HOME="$h" XDG_DATA_HOME="$work/data home"

# The player's own copy of the data is theirs: used, not replaced.
own="$work/own data"
mkdir -p "$own/velmaria/$data_name"
touch "$own/velmaria/$data_name/edited.csv"
started=$(launch "$stand_in/$bindir/velmaria" HOME="$h" XDG_DATA_HOME="$own") || fail "own data: the launcher failed"
[[ "$started" == "$own/velmaria" && -f "$own/velmaria/$data_name/edited.csv" && ! -L "$own/velmaria/$data_name" ]] ||
  fail "own data: the player's folder was not used as it is"
grep -q "playing with the game data in" "$work/launch.err" || fail "own data: the launcher did not say so"

# The player's own data wins whatever the installation ships: an installed
# file.dat must not be linked beside a real file/ (the kit would read the
# archive first and ignore the folder), and links left by earlier starts go.
#            case                         ships     player's own  links left by earlier starts
for row in "own folder, file.dat shipped:file.dat:file:file.dat" \
           "own folder, folder shipped:file:file:file.dat" \
           "own archive, folder shipped:file:file.dat:file" \
           "own archive, file.dat shipped:file.dat:file.dat:file"; do
  IFS=: read -r what ships mine stale <<< "$row"
  shipping="$work/shipping $ships"
  rm -rf "$shipping" "$work/own $what"
  cp -a "$stand_in" "$shipping"
  rm -rf "${shipping:?}/$datadir/file" "${shipping:?}/$datadir/file.dat"
  if [[ $ships == file ]]; then mkdir -p "$shipping/$datadir/file"; else echo archive > "$shipping/$datadir/file.dat"; fi
  player="$work/own $what/velmaria"
  mkdir -p "$player"
  if [[ $mine == file ]]; then mkdir "$player/file" && touch "$player/file/edited.csv"; else echo mine > "$player/file.dat"; fi
  ln -s "$shipping/$datadir/$ships" "$player/$stale"
  if ! started=$(launch "$shipping/$bindir/velmaria" HOME="$h" XDG_DATA_HOME="$work/own $what"); then
    fail "$what: the launcher failed: $(cat "$work/launch.err")"
    continue
  fi
  [[ "$started" == "$player" ]] || fail "$what: started in '$started'"
  [[ -e "$player/$mine" && ! -L "$player/$mine" ]] || fail "$what: the player's $mine was replaced"
  [[ ! -e "$player/$stale" && ! -L "$player/$stale" ]] || fail "$what: a link was left beside the player's $mine"
  grep -q "playing with the game data in $player/$mine" "$work/launch.err" || fail "$what: the launcher did not say so"
done

# Missing data is refused by name, before the game starts.
rm -rf "${stand_in:?}/$datadir/$data_name"
if launch "$stand_in/$bindir/velmaria" HOME="$h" > "$work/started.txt"; then
  fail "started without its data"
fi
[[ ! -s "$work/started.txt" ]] || fail "missing data: the game was started"
grep -q "velmaria: the game data is missing" "$work/launch.err" || fail "missing data: said '$(cat "$work/launch.err")'"

# --- The real game under Xvfb --------------------------------------------------
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export SDL_AUDIODRIVER=dummy
export HOME="$h"
export XDG_DATA_HOME="$work/play data"
start_x_display || exit 1
save="$XDG_DATA_HOME/velmaria/save.dat"

# Starts the installed game from elsewhere, skips the intro, leaves the
# title, goes down to "セーブ", saves and closes the window. The game loads
# everything after its window shows, and ignores keys in the intro's first
# frames: on a busy machine the first key can come too early (or late), so a
# start whose keys went astray is closed and tried again, later. Only "セーブ"
# writes the save, so a stray start leaves it as it was.
play_and_save() {
  local log=$1 game window status before delay
  before=$(stat -c %y "$save" 2> /dev/null || echo none)
  for delay in 1.5 3 5; do
    window="" status=""
    (cd "$work/elsewhere" && exec "$prefix/$bindir/velmaria") >> "$log" 2>&1 &
    game=$!
    pids+=($game)
    for _ in $(seq 300); do
      window=$(xdotool search --name '^Velmaria$' 2> /dev/null | head -n1 || true)
      [[ -n "$window" ]] && break
      sleep 0.1
    done
    [[ -n "$window" ]] || { echo "no game window"; cat "$log"; exit 1; }
    for _ in $(seq 50); do wmctrl -l 2> /dev/null | grep -q 'Velmaria$' && break; sleep 0.1; done
    xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
    sleep "$delay"
    for key in z z; do xdotool key "$key"; sleep 0.6; done
    for key in Down Down Down z; do xdotool key "$key"; sleep 0.3; done
    for _ in $(seq 30); do [[ "$(stat -c %y "$save" 2> /dev/null || echo none)" != "$before" ]] && break; sleep 0.1; done
    wmctrl -c Velmaria
    for _ in $(seq 200); do
      if ! kill -0 "$game" 2> /dev/null; then
        wait "$game" && status=0 || status=$?
        break
      fi
      sleep 0.1
    done
    [[ "$status" == "0" ]] || { echo "closing the window gave status '$status'"; cat "$log"; exit 1; }
    [[ "$(stat -c %y "$save" 2> /dev/null || echo none)" != "$before" ]] && return 0
    echo "the keys went astray (first key after ${delay}s); starting again"
  done
}

play_and_save "$work/first.log"
[[ "$(head -n1 "$save" 2> /dev/null)" == "400" ]] || fail "first start: no new game saved in $save"
[[ ! -e "$work/elsewhere/save.dat" ]] || fail "saved where the launcher was started"

# The player's progress, as a later version of the save would hold it: the
# second start must read it, so saving again writes it back.
sed -i '1s/.*/1234/' "$save"
touch -d '2000-01-01' "$save"
play_and_save "$work/second.log"
[[ "$(head -n1 "$save" 2> /dev/null)" == "1234" ]] || fail "second start: the saved progress was not found"

listing "$prefix" > "$work/prefix-after.txt"
diff "$work/prefix-before.txt" "$work/prefix-after.txt" > "$work/prefix.diff" ||
  fail "the prefix changed: $(cat "$work/prefix.diff")"

((failures == 0)) || exit 1
echo "launcher: folders, links, moved and missing installations; the game saved into XDG_DATA_HOME, found it again, prefix unchanged"
