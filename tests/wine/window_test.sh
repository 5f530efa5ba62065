#!/usr/bin/env bash
# Starts velqora.exe under Wine on a virtual display, waits for its main
# window, saves a screenshot, checks that the shipped database is loaded,
# closes the window and expects exit code 0.
# window_test.sh [PROGRAM_FOLDER [NAME]]: the program runs from PROGRAM_FOLDER
# (default: the win64 build folder); the helper programs come from the build.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${VQ_WIN64:-$root/out/win64}"
win="${1:-$build}"
name="${2:-window}"
source "$root/scripts/run-dir.sh"
vq_run_dir || { echo "FAIL $name: no run folder"; exit 1; }
results="$VQ_RUN_DIR/results/$name"
shot="$VQ_RUN_DIR/screenshots/$name.png"
mkdir -p "$results"
source "$root/scripts/xvfb.sh"
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  xvfb_stop
}
trap finish EXIT
xvfb_start || { echo "FAIL $name: no virtual display"; exit 1; }
timeout 120 "$root/scripts/wine-prefix.sh" --restart || { echo "FAIL $name: Wine did not restart"; exit 1; }

fail() { echo "FAIL $name: $*"; exit 1; }
# helper PROGRAM ARGS...: a helper program from the build, run in this check's
# own folder so its output files are never shared with another run.
helper() { (cd "$results" && timeout -k 5 60 "$root/scripts/wine-exec.sh" "$build/$1" "${@:2}"); }

(cd "$win" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" velqora.exe 2>"$results/velqora.stderr") &
pid=$!

title='"Velqora Pro - SE"'
found=0
for _ in $(seq 1 120); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "$title"; then found=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [ "$found" = 0 ]; then
  kill -0 "$pid" 2>/dev/null && state="still running" || state="ended"
  echo "windows on $DISPLAY:"; xwininfo -root -tree 2>&1 | grep -v "has no name" | head -n 12
  fail "no top-level window titled $title within 60 s (the program has $state)"
fi
sleep 1.5 # let the first paint finish before the screenshot
timeout 30 import -window root "$shot" || fail "screenshot failed"
echo "screenshot: $shot"

# Panel 2 and the welcome label show "Last Update: " and the shipped database's header.
texts="$results/window-texts.txt"
helper window_texts.exe "Velqora Pro - SE" window-texts.raw && tr -d '\r' <"$results/window-texts.raw" >"$texts" ||
  fail "could not read the window's texts"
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
code=
for _ in $(seq 1 60); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    code=$?
    pid=
    break
  fi
  sleep 0.5
done
[ -n "$code" ] || fail "program did not end within 30 s after its window closed"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS $name: main window shown, closed, exit code 0"
