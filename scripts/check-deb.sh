#!/usr/bin/env bash
# Checks the Debian packages on a clean Debian 12: installs them with apt into
# a fresh chroot (made with debootstrap on first use), starts the installed
# game the way its menu entry does under Xvfb as an ordinary user, takes
# screenshots, saves from the home menu, then purges the packages and checks
# that the system is as it was. With --font, that Japanese font package is
# installed first, so it stands in for fonts-noto-cjk (which then must not
# be installed): the screenshots show the game's texts in it. Run by hand as
# root (it mounts /proc and /dev into the chroot); it is too slow for CI.
# Usage: sudo scripts/check-deb.sh [--font PACKAGE] [--mirror URL] CHROOT_DIR SCREENSHOT_DIR DEB...
#   e.g. sudo scripts/check-deb.sh /srv/velmaria-chroot shots build-package/velmaria{,-data}_*.deb
set -euo pipefail
usage() {
  echo "usage: $0 [--font PACKAGE] [--mirror URL] CHROOT_DIR SCREENSHOT_DIR DEB..."
  exit 2
}
font=""
mirror=http://deb.debian.org/debian
while (($#)) && [[ $1 == --* ]]; do
  case $1 in
    --font) font=${2:?}; shift 2 ;;
    --mirror) mirror=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
(($# >= 3)) || usage
chroot_dir=$1
mkdir -p "$2"
shots=$(realpath "$2")
shift 2
debs=()
for deb in "$@"; do debs+=("$(realpath "$deb")"); done
packages=()
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb --field "$deb" Package)"); done
[[ $(id -u) -eq 0 ]] || { echo "run as root"; exit 1; }

if [[ ! -x "$chroot_dir/usr/bin/apt-get" ]]; then
  command -v debootstrap > /dev/null || { echo "install debootstrap first"; exit 1; }
  debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror"
fi
mounts=()
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2> /dev/null || true; done
}
trap cleanup EXIT
for fs in proc dev dev/pts; do
  if ! mountpoint -q "$chroot_dir/$fs"; then
    case $fs in
      proc) mount -t proc proc "$chroot_dir/proc" ;;
      *) mount --bind "/$fs" "$chroot_dir/$fs" ;;
    esac
    mounts+=("$chroot_dir/$fs")
  fi
done
root_env=(chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive)
# As the player, in a login shell, so PATH is a user's (with /usr/games).
player_env=(chroot --userspec=player:player "$chroot_dir" env -i HOME=/home/player DISPLAY=:5 SDL_AUDIODRIVER=dummy
  sh -lc 'exec "$@"' player)
in_chroot() { "${root_env[@]}" "$@"; }
as_player() { "${player_env[@]}" "$@"; }
# Background programs are started with exec, so $! is the program itself.
# Everything but the kernel's, apt's and dpkg's own book-keeping, and the
# player's own files (the save, the window manager's cache).
system_listing() {
  in_chroot find / -xdev \( -path /proc -o -path /dev -o -path /sys -o -path /tmp -o -path /run \
    -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \
    -o -path /home/player/.local -o -path /home/player/.cache -o -path /etc/ld.so.cache \) -prune -o -printf '%p %y %m %s\n' | LC_ALL=C sort
}

echo "== tools for the check: Xvfb, a window manager, xdotool, a player"
in_chroot apt-get update -qq
in_chroot apt-get install -y -qq --no-install-recommends xvfb xauth xdotool openbox wmctrl > /dev/null
in_chroot id -u player > /dev/null 2>&1 || in_chroot useradd -m player
# Packages left by an earlier run that stopped half-way.
for package in "${packages[@]}" $font; do
  if in_chroot dpkg -s "$package" > /dev/null 2>&1; then in_chroot apt-get purge -y -qq "$package" > /dev/null; fi
done
in_chroot apt-get autoremove --purge -y -qq > /dev/null
in_chroot rm -rf /home/player/.local/share/velmaria
system_listing > "$shots/system-before.txt"

if [[ -n $font ]]; then
  echo "== apt install $font (instead of fonts-noto-cjk)"
  in_chroot apt-get install -y -qq --no-install-recommends "$font" > "$shots/apt-font.log" 2>&1 ||
    { cat "$shots/apt-font.log"; exit 1; }
fi
local_debs=()
for deb in "${debs[@]}"; do
  cp "$deb" "$chroot_dir/tmp/"
  local_debs+=("./tmp/$(basename "$deb")")
done
echo "== apt install ${local_debs[*]}"
in_chroot apt-get install -y "${local_debs[@]}" > "$shots/apt-install.log" 2>&1 ||
  { cat "$shots/apt-install.log"; exit 1; }
grep -E "^(The following NEW|Setting up velmaria)" -A2 "$shots/apt-install.log" || true
if [[ -n $font ]] && in_chroot dpkg -s fonts-noto-cjk > /dev/null 2>&1; then
  echo "fonts-noto-cjk was installed although $font stands in for it"
  exit 1
fi
for package in "${packages[@]}"; do in_chroot dpkg -L "$package"; done > "$shots/package-files.txt"

echo "== start from the menu entry under Xvfb"
desktop=$(grep -l '^Exec=velmaria' "$chroot_dir"/usr/share/applications/*.desktop)
command_line=$(sed -n 's/^Exec=//p' "$desktop")
echo "menu entry $(basename "$desktop"): Exec=$command_line"
in_chroot sh -c 'rm -rf /tmp/screen /tmp/.X5-lock /tmp/.X11-unix/X5 && mkdir -p /tmp/screen'
(exec "${root_env[@]}" Xvfb :5 -screen 0 800x600x24 -fbdir /tmp/screen -nolisten tcp > /dev/null 2>&1) &
xvfb=$!
pids+=($xvfb)
sleep 2
(exec "${player_env[@]}" openbox > /dev/null 2>&1) &
pids+=($!)
sleep 2
save=$chroot_dir/home/player/.local/share/velmaria/save.dat
# The game loads everything after its window shows, so on a busy machine the
# title may not be asking for a key yet: a start whose keys went astray is
# closed and tried again, waiting longer. Only "セーブ" writes the save.
for delay in 6 10 14; do
  (exec "${player_env[@]}" sh -c "cd / && exec $command_line" >> "$shots/game.log" 2>&1) &
  game=$!
  pids+=($game)
  window=""
  for _ in $(seq 150); do
    window=$(as_player xdotool search --name '^Velmaria$' 2> /dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  [[ -n "$window" ]] || { echo "no game window"; cat "$shots/game.log"; exit 1; }
  echo "window $window: $(as_player xdotool getwindowname "$window"), $(as_player xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')"
  sleep "$delay"
  cp "$chroot_dir/tmp/screen/Xvfb_screen0" "$shots/title.xwd"
  # The intro should be over and the title asking for a key: one leads home.
  as_player xdotool key z
  sleep 1.5
  cp "$chroot_dir/tmp/screen/Xvfb_screen0" "$shots/home.xwd"
  for key in Down Down Down z; do as_player xdotool key "$key"; sleep 0.4; done
  sleep 1
  as_player wmctrl -c Velmaria
  status=""
  for _ in $(seq 100); do
    if ! kill -0 "$game" 2> /dev/null; then
      wait "$game" && status=0 || status=$?
      break
    fi
    sleep 0.2
  done
  echo "closing the window ended the game with status ${status:-none (still running)}"
  [[ -s "$save" ]] && break
  echo "no save after waiting ${delay}s for the title; starting again"
done
echo "save: $(ls -l "$save" 2> /dev/null || echo none)"
saved=0
[[ -s "$save" ]] && saved=1
echo "player's folder: $(ls -l "$chroot_dir/home/player/.local/share/velmaria" | tail -n +2 | awk '{print $9, $10, $11}' | tr '\n' ' ')"
for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
wait 2> /dev/null || true
if command -v convert > /dev/null; then
  for shot in title home; do convert "xwd:$shots/$shot.xwd" "$shots/$shot.png" && rm "$shots/$shot.xwd"; done
fi

echo "== apt purge ${packages[*]} $font, autoremove"
in_chroot apt-get purge -y "${packages[@]}" $font > "$shots/apt-purge.log" 2>&1 || { cat "$shots/apt-purge.log"; exit 1; }
in_chroot apt-get autoremove --purge -y > "$shots/apt-autoremove.log" 2>&1
left=0
while read -r path; do
  if [[ -e "$chroot_dir$path" && ! -d "$chroot_dir$path" ]]; then
    echo "left behind: $path"
    left=1
  fi
done < "$shots/package-files.txt"
system_listing > "$shots/system-after.txt"
if ! diff "$shots/system-before.txt" "$shots/system-after.txt" > "$shots/system.diff"; then
  echo "the system changed:"
  cat "$shots/system.diff"
  left=1
fi
((left == 0)) && echo "removed cleanly: no file of the package left, the system as before"
((saved == 1)) || { echo "the game was never saved"; exit 1; }
exit $left
