#!/usr/bin/env bash
# The game in a real window under Xvfb, with a window manager: one 640 x 480
# window captioned "Velmaria"; a second copy brings the first window to the
# front (out of the task bar) and quits at once with status 0; keys tapped as a
# player would reach the home menu and save; closing the window ends the game
# with status 0.
# Usage: window_smoke.sh GAME GAME_DIR
set -euo pipefail
game=$1
game_dir=$2
source "$(dirname "$0")/x_display.sh"
begin_x_script Xvfb xdotool wmctrl openbox import

# Our own display, and our own runtime folder so the single-instance lock
# does not meet a game the developer is playing.
export XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=dummy
start_x_display || exit 1

start_game_window "$game" "$game_dir" "$work/first.log" ||
  { echo "no window captioned Velmaria"; cat "$work/first.log"; exit 1; }
first=$game_pid
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[[ "$geometry" == "640x480" ]] || { echo "window is $geometry"; exit 1; }

# The window manager must know the window before it can minimise it.
for _ in $(seq 50); do wmctrl -l 2> /dev/null | grep -q 'Velmaria$' && break; sleep 0.1; done
xdotool windowminimize "$window"
for _ in $(seq 50); do [[ "$(xdotool getactivewindow 2> /dev/null)" != "$window" ]] && break; sleep 0.1; done
[[ "$(xdotool getactivewindow 2> /dev/null)" != "$window" ]] || { echo "the window stayed in front when minimised"; exit 1; }
set +e
timeout 5 "$game" > "$work/second.log" 2>&1
second_status=$?
set -e
[[ $second_status -ne 124 ]] || { echo "the second copy kept running"; exit 1; }
[[ $second_status -eq 0 ]] || { echo "the second copy ended with $second_status:"; cat "$work/second.log"; exit 1; }
grep -q "already running" "$work/second.log" || { echo "second copy said:"; cat "$work/second.log"; exit 1; }
active=""
for _ in $(seq 50); do
  active=$(xdotool getactivewindow 2> /dev/null || true)
  [[ "$active" == "$window" ]] && break
  sleep 0.1
done
[[ "$active" == "$window" ]] || { echo "the first window did not come to the front"; exit 1; }
kill -0 "$first" || { echo "the first copy ended"; exit 1; }

# The window manager must know the window before it can close it.
for _ in $(seq 50); do wmctrl -l 2> /dev/null | grep -q 'Velmaria$' && break; sleep 0.1; done
# Taps shorter than a frame, as xdotool sends them: skip the intro, leave the
# title, go down to "セーブ" and save.
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
# Z until the home menu shows, then the cursor goes down to "セーブ".
z_until_home 12 10 0.2 || { echo "the home menu never showed"; exit 1; }
sleep 0.5
for key in Down Down Down z; do xdotool key "$key"; sleep 0.3; done
for _ in $(seq 50); do [[ -s save.dat ]] && break; sleep 0.1; done
[[ "$(head -n1 save.dat 2> /dev/null)" == "400" ]] || { echo "no save.dat after saving"; exit 1; }

wmctrl -c Velmaria
status=""
for _ in $(seq 200); do
  if ! kill -0 "$first" 2> /dev/null; then
    wait "$first" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
[[ "$status" == "0" ]] || { echo "closing the window gave status '${status}'"; cat "$work/first.log"; exit 1; }
echo "window: 640x480 Velmaria, a second copy brought it to the front, saved by keys, closed with status 0"
