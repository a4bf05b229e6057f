# Our own X display with a window manager, for the scripts that run the game
# in a real window. Sourced; the caller keeps `work` (a temporary folder) and
# `pids` (the processes its exit trap kills), and sets XDG_RUNTIME_DIR before
# the window manager starts.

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
