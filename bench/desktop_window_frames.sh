#!/usr/bin/env bash
# The desktop game's cost in a real window, for the web benchmark's
# like-for-like line: the game under Xvfb with a window manager, taken into
# the first dungeon's battle by keys as a player taps them, then Z tapped
# every 100 ms for SECONDS while the game process's CPU time (every thread:
# logic, drawing, putting the frame in the window, decoding and mixing sound)
# is read from /proc. Prints that CPU in ms per 1/60 s of play (the game
# paces itself to 60 frames a second). The X server's own work of taking the
# picture is not in it.
# Usage: desktop_window_frames.sh GAME GAME_DIR [SECONDS]
set -euo pipefail
game=$1
game_dir=$2
seconds=${3:-6}
source "$(dirname "$0")/../tests/scripts/x_display.sh"
begin_x_script Xvfb xdotool wmctrl openbox import

export XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=dummy
start_x_display || exit 1

start_game_window "$game" "$game_dir" "$work/game.log" || { echo "no window captioned Velmaria" >&2; exit 1; }
for _ in $(seq 50); do wmctrl -l 2> /dev/null | grep -q 'Velmaria$' && break; sleep 0.1; done
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true

# Z until the home menu shows, then 出撃 and the first dungeon, as the
# browser benchmark does.
z_until_home 30 6 0.1 || { echo "the home menu never showed" >&2; exit 1; }
sleep 0.3
xdotool key Down
sleep 0.2
xdotool key z
sleep 0.4
xdotool key z
sleep 2  # the battle's first frames

# utime + stime of the whole process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
end_ns=$((start_ns + seconds * 1000000000))
while (($(date +%s%N) < end_ns)); do
  xdotool key z
  sleep 0.1
done
end_ticks=$(cpu_ticks)
elapsed_ns=$(($(date +%s%N) - start_ns))
kill -0 "$game_pid" || { echo "the game ended" >&2; exit 1; }
awk -v t=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" -v ns="$elapsed_ns" \
  'BEGIN { printf "%.3f\n", (t / hz * 1000) / (ns / 1e9 * 60) }'
