#!/usr/bin/env bash
# Starts velqora.exe under Wine. With a display it runs there until closed;
# without one it starts on a virtual display, saves a screenshot, says where,
# and ends the program.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
win="$root/out/win64"
"$root/scripts/wine-prefix.sh"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  cd "$win" && exec "$root/scripts/wine-exec.sh" velqora.exe
fi

source "$root/scripts/xvfb.sh"
xvfb_start || { echo "no display and no virtual display could be started" >&2; exit 1; }
trap xvfb_stop EXIT
(cd "$win" && exec timeout -k 5 120 "$root/scripts/wine-exec.sh" velqora.exe) &
pid=$!
for _ in $(seq 1 120); do
  xwininfo -root -tree 2>/dev/null | grep -qF '"Velqora Pro - SE"' && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
sleep 1.5
mkdir -p "$root/out/screenshots"
shot="$root/out/screenshots/run.png"
timeout 30 import -window root "$shot" && echo "No display: the program ran on a virtual one; screenshot saved to $shot"
(cd "$win" && timeout 60 "$root/scripts/wine-exec.sh" close_window.exe "Velqora Pro - SE") || kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
"$root/scripts/wine-prefix.sh" --stop
