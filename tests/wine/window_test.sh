#!/usr/bin/env bash
# Starts velqora.exe under Wine on a virtual display, waits for its main
# window, saves a screenshot, checks that the shipped database is loaded,
# closes the window and expects exit code 0.
# window_test.sh [PROGRAM_FOLDER [NAME]]: the program runs from PROGRAM_FOLDER
# (default: the win64 build folder); the helper programs come from the build.
set -u
win="${1:-${VQ_WIN64:-$(cd "$(dirname "$0")/../.." && pwd)/out/win64}}"
name="${2:-window}"
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

start_program "$win"

title="Velqora Pro - SE"
if ! wait_window "$title"; then
  kill -0 "$pid" 2>/dev/null && state="still running" || state="ended"
  echo "windows on $DISPLAY:"; xwininfo -root -tree 2>&1 | grep -v "has no name" | head -n 12
  fail "no top-level window titled '$title' within 60 s (the program has $state)"
fi
# Panel 2 and the welcome label show "Last Update: " and the shipped database's header.
texts="$results/window-texts.txt"
# The screenshot once the status bar is filled in.
wait_text "$title" "status 2: Last Update: " window-texts || fail "could not read the window's texts"
timeout 30 import -window root "$shot" || fail "screenshot failed"
echo "screenshot: $shot"
timeout 60 "${VQ_NATIVE:-$root/out/native}/vlqdb" unpack "$win/files.dat" "$results/files.txt" >/dev/null ||
  fail "could not unpack the shipped database"
header=$(head -n 1 "$results/files.txt" | tr -d '\r')
expected="Last Update: $header"
grep -qxF "status 2: $expected" "$texts" || fail "panel 2 does not read '$expected'"
grep -qxF "Static: $expected" "$texts" || fail "no label reads '$expected'"
echo "panel 2: $expected"
# The task bar shows the application title, not the main window's caption.
grep -qxF "task bar: Velqora Pro v4 - SE" "$texts" \
  || fail "task bar reads '$(grep '^task bar: ' "$texts")', not the application title"
echo "task bar: Velqora Pro v4 - SE"

helper close_window.exe "Velqora Pro - SE" || fail "could not ask the window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS $name: main window shown, closed, exit code 0"
