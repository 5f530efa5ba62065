#!/usr/bin/env bash
# The Report Manager driven as a user would: a planted program, running, with
# a Run value pointing at it. "Full report log" on the main window opens the
# Report Manager, which must list the file as a running program and as a
# RegStartup row with its Run key and size. Its RegStartup row is ticked
# (screenshot: the ticked row is yellow), "Delete selected" answered Yes: the
# program must end, the file be gone and the Run value removed (reg query).
set -u
name=report_manager
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-report"
bad="$work/planted/vqrepbad.exe"
bad_win='C:\vq-report\planted\vqrepbad.exe'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_key_name='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run\'
reg() { timeout 60 "$root/scripts/wine-exec.sh" reg "$@" 2>&1; }
planted=
cleanup() {
  [ -n "$planted" ] && kill "$planted" 2>/dev/null
  reg delete "$run_key" /v VqReport /f >/dev/null
  rm -rf "$work"
  finish
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/planted" "$work/prog"
cp "$build/idle_process.exe" "$bad" || fail "no idle_process.exe in $build"
size=$(stat -c %s "$bad")
cp "$build/velqora.exe" "$build/files.dat" "$build/RegBase.rgk" "$work/prog/" || fail "no program in $build"
reg add "$run_key" /v VqReport /t REG_SZ /d "$bad_win" /f >/dev/null || fail "could not write the Run value"
(cd "$work/planted" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" "$bad_win" 240) &
planted=$!
wait_process "$planted" || fail "the planted program did not start"

rows() {
  helper list_rows.exe "$manager" rows.raw && tr -d '\r' <"$results/rows.raw" >"$results/rows.txt"
}
main="Velqora Pro - SE"
manager="Report Manager"
start_main "$work/prog" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Full report log" || fail "no 'Full report log' button on the home page"
wait_window "$manager" || fail "the Report Manager did not open"
wait_rows "$manager" "RegStartup	$bad_win	" || rows || fail "could not read the Report Manager's rows"
grep -qF "[ ]	Proc	$bad_win	$size	" "$results/rows.txt" ||
  fail "the running program is not listed: $(grep -F Proc "$results/rows.txt" | head -20)"
grep -qF "[ ]	RegStartup	$bad_win	$size	$run_key_name" "$results/rows.txt" ||
  fail "the Run value is not listed: $(grep -F RegStartup "$results/rows.txt" | head -20)"
echo "listed: $(grep -c . "$results/rows.txt") rows, the planted file as Proc and RegStartup"

helper list_click.exe "$manager" RegStartup check "$bad_win" || fail "no check box on the RegStartup row"
for _ in $(seq 1 20); do
  rows && grep -qF "[x]	RegStartup	$bad_win	" "$results/rows.txt" && break
  sleep 0.5
done
grep -qF "[x]	RegStartup	$bad_win	" "$results/rows.txt" || fail "the row did not get ticked"
timeout 30 import -window root "$shot" || fail "screenshot failed"
mkdir -p "$root/out/screenshots" && cp "$shot" "$root/out/screenshots/report_manager.png"

helper click_button.exe "$manager" "Delete selected" || fail "no 'Delete selected' button"
click_when_shown "Question" "Yes" || fail "no question before deleting"
gone=
for _ in $(seq 1 40); do
  [ -e "$bad" ] || { gone=1; break; }
  sleep 0.5
done
[ -n "$gone" ] || fail "the planted file is still there"
for _ in $(seq 1 20); do kill -0 "$planted" 2>/dev/null || { planted=; break; }; sleep 0.5; done
[ -z "$planted" ] || fail "the planted program is still running"
reg query "$run_key" /v VqReport | grep -q VqReport && fail "the Run value is still there"
xwininfo -root -tree | grep -qF '"Error"' && fail "an error box came up"
rows || fail "could not read the rows after the delete"
grep -qF "RegStartup	$bad_win	" "$results/rows.txt" && fail "the deleted row is still listed"
grep -qF "Proc	$bad_win	" "$results/rows.txt" || fail "the unticked Proc row went too"
echo "deleted: the program ended, the file and its Run value are gone, the ticked row removed"

helper close_window.exe "$manager" || fail "could not close the Report Manager"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
echo "screenshot: $shot"
echo "PASS $name: the Report Manager lists, ticks and deletes a planted autostart"
