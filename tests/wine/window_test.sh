#!/usr/bin/env bash
# Starts velqora.exe under Wine on a virtual display, waits for its main
# window, saves a screenshot, closes the window and expects exit code 0.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
win="${VQ_WIN64:-$root/out/win64}"
shots="$root/out/screenshots"
mkdir -p "$shots" "$root/out/test-results"
source "$root/scripts/xvfb.sh"
xvfb_start || { echo "FAIL window: no virtual display"; exit 1; }
trap xvfb_stop EXIT

fail() { echo "FAIL window: $*"; exit 1; }

(cd "$win" && exec "$root/scripts/wine-exec.sh" velqora.exe 2>"$root/out/test-results/velqora.stderr") &
pid=$!

title='"Velqora Pro - SE"'
found=0
for _ in $(seq 1 120); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "$title"; then found=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
[ "$found" = 1 ] || { kill "$pid" 2>/dev/null; fail "no top-level window titled $title"; }
sleep 1.5   # let the first paint finish before the screenshot
import -window root "$shots/main.png" || fail "screenshot failed"
echo "screenshot: $shots/main.png"

# Panel 2 and the welcome label show "Last Update: " and the shipped database's header.
texts="$root/out/test-results/window-texts.txt"
rm -f "$texts"
(cd "$win" && "$root/scripts/wine-exec.sh" window_texts.exe "Velqora Pro - SE" window-texts.txt) \
  && tr -d '\r' <"$win/window-texts.txt" >"$texts" && rm -f "$win/window-texts.txt" \
  || fail "could not read the window's texts"
"${VQ_NATIVE:-$root/out/native}/vlqdb" unpack "$win/files.dat" "$root/out/test-results/files.txt" >/dev/null \
  || fail "could not unpack the shipped database"
header=$(head -n 1 "$root/out/test-results/files.txt" | tr -d '\r')
expected="Last Update: $header"
grep -qxF "status 2: $expected" "$texts" || fail "panel 2 does not read '$expected'"
grep -qxF "Static: $expected" "$texts" || fail "no label reads '$expected'"
echo "panel 2: $expected"
# The task bar shows the application title, not the main window's caption.
grep -qxF "task bar: Velqora Pro v4 - SE" "$texts" \
  || fail "task bar reads '$(grep '^task bar: ' "$texts")', not the application title"
echo "task bar: Velqora Pro v4 - SE"

(cd "$win" && "$root/scripts/wine-exec.sh" close_window.exe "Velqora Pro - SE") || fail "could not ask the window to close"
code=124
for _ in $(seq 1 60); do
  if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; code=$?; break; fi
  sleep 0.5
done
[ "$code" = 124 ] && { kill "$pid" 2>/dev/null; fail "program did not end after its window closed"; }
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS window: main window shown, closed, exit code 0"
