# Our own X display with a window manager, and the game started in a window
# on it, for the scripts that run the game in a real window. Sourced; the
# caller begins with begin_x_script, which gives it `work` (a temporary
# folder) and `pids` (the processes the exit trap kills), and sets
# XDG_RUNTIME_DIR before the window manager starts.

# Checks that the tools named exist, makes `work` and `pids`, and sets the
# exit trap that kills those processes and removes the folder.
begin_x_script() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "missing $tool" >&2; exit 1; }
  done
  work=$(mktemp -d)
  pids=()
  trap end_x_script EXIT
}

end_x_script() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}

# Starts Xvfb and openbox, sets DISPLAY and returns once the window manager
# answers; fails when it never does. Both wait generously: a loaded machine
# has taken seconds to start either.
start_x_display() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  openbox > /dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do wmctrl -m > /dev/null 2>&1 && break; sleep 0.1; done
  wmctrl -m > /dev/null 2>&1 || { echo "the window manager did not start" >&2; return 1; }
}

# Starts GAME in a copy of GAME_DIR inside `work` (so a test's save stays out
# of the developer's game), without a save, its output in LOG, from that
# folder; sets `game_pid`, and `window` to the first window captioned
# "Velmaria", or fails when none shows.
start_game_window() {
  local game=$1 game_dir=$2 log=$3
  cp -r "$game_dir" "$work/game"
  cd "$work/game"
  rm -f save.dat
  "$game" > "$log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Velmaria$' 2> /dev/null | head -n1 || true)
    [[ -n "$window" ]] && return 0
    sleep 0.1
  done
  return 1
}

# The home menu shows in `window`: its description box, dark red at (40, 460).
at_home() {
  local pixel
  pixel=$(import -window "$window" -depth 8 -crop 1x1+40+460 txt:- 2> /dev/null | tail -n1)
  [[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  ((BASH_REMATCH[1] > 60 && BASH_REMATCH[2] < 30 && BASH_REMATCH[3] < 30))
}

# Taps Z until the home menu shows in `window`: up to TRIES taps, looking
# CHECKS times every PERIOD seconds after each. The window opens before the
# game has loaded and the title takes no key in its first frames, so a key
# sent on a timer alone can be spent there. Fails when the home never shows.
z_until_home() {
  local tries=$1 checks=$2 period=$3
  for _ in $(seq "$tries"); do
    xdotool key z
    for _ in $(seq "$checks"); do
      at_home && return 0
      sleep "$period"
    done
  done
  return 1
}
