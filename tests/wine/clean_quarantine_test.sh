#!/usr/bin/env bash
# A planted infection cleaned as a user would: a running program under a
# database name with a Run value pointing at it. The main window's quick
# scan finds it; "Add to Quarantine" keeps a copy; the program is started
# again and "Fix" (answered Yes) must end it, delete it and remove its Run
# value; the Quarantine Manager (screenshot) restores it. Then the same
# through vlqscan.exe: --quarantine --fix, --quarantine-list, --restore 1.
set -u
name=clean_quarantine
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-clean"
bad="$work/infected/vqclnbad.exe"
bad_win='C:\vq-clean\infected\vqclnbad.exe'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
reg() { timeout 60 "$root/scripts/wine-exec.sh" reg "$@" 2>&1; }
infection=
cleanup() {
  [ -n "$infection" ] && kill "$infection" 2>/dev/null
  reg delete "$run_key" /v VqClean /f >/dev/null
  rm -rf "$work"
  finish
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/infected" "$work/prog"
cp "$build/idle_process.exe" "$bad" || fail "no idle_process.exe in $build"
cp "$bad" "$results/original.exe"
cat >"$results/db.txt" <<'DB'
12 December 2026 20:30 UTC, Upd 1
[Start]
[Worm.Clean]:C:\vq-clean\infected\vqclnbad.exe
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$work/prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/vlqscan.exe" "$build/velqora.exe" "$build/RegBase.rgk" "$work/prog/" || fail "no programs in $build"

start_infection() {
  (cd "$work/infected" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" "$bad_win" 240) &
  infection=$!
  wait_process "$infection" || fail "the infection did not start"
}
# The program ended within 10 s.
infection_ended() {
  for _ in $(seq 1 20); do kill -0 "$infection" 2>/dev/null || { infection=; return 0; }; sleep 0.5; done
  return 1
}
plant_run_value() {
  reg add "$run_key" /v VqClean /t REG_SZ /d "\"$bad_win\" /autostart" /f >/dev/null ||
    fail "could not write the Run value"
}
run_value_present() { reg query "$run_key" /v VqClean | grep -q VqClean; }
texts() {
  helper window_texts.exe "$1" texts.raw || return 1
  tr -d '\r' <"$results/texts.raw" >"$results/texts.txt"
}
wait_status() {
  for _ in $(seq 1 40); do
    texts "$main" && grep -qF "status 0: $1" "$results/texts.txt" && return 0
    sleep 0.5
  done
  return 1
}

# --- The main window ---------------------------------------------------------
plant_run_value
start_infection
main="Velqora Pro - SE"
start_main "$work/prog" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Scan for viruses" || fail "no 'Scan for viruses' button"
click_when_shown "Question" "Yes" || fail "no question before the scan"
click_when_shown "Alert" "OK" || fail "no alert box after the scan"
wait_status "Scan process finished." || fail "status after the scan: $(grep '^status 0' "$results/texts.txt")"
grep -qF 'line 0: Infected with Worm.Clean' "$results/texts.txt" || fail "no alert line: $(grep '^line' "$results/texts.txt")"
infection_ended || fail "the scan did not end the running infection"

# Started again, as a watchdog would: the quarantine run ends it before
# copying, the fix (after a third start) must end it before deleting.
start_infection
helper click_button.exe "$main" "Add to Quarantine" || fail "no enabled 'Add to Quarantine' button"
click_when_shown "Question" "Yes" || fail "no question before adding to the quarantine"
click_when_shown "Information" "OK" || fail "no box after adding to the quarantine"
infection_ended || fail "adding to the quarantine did not end the running infection"
start_infection
wait_window "Question" || fail "no Fix question after adding to the quarantine"
texts "Question" && grep -qF 'Do you wish to fix selected alerts?' "$results/texts.txt" ||
  fail "the question after adding is not the Fix question: $(cat "$results/texts.txt")"
click_when_shown "Question" "Yes" || fail "could not answer the Fix question"
click_when_shown "Information" "OK" || fail "no box after the fix"
wait_status "Fix process finished." || fail "status after the fix: $(grep '^status 0' "$results/texts.txt")"
grep -qF 'line 0: Clean...[' "$results/texts.txt" || fail "the alert line after the fix: $(grep '^line' "$results/texts.txt")"
infection_ended || fail "the fix did not end the running infection"
[ -e "$bad" ] && fail "the fix left the infected file"
run_value_present && fail "the fix left the Run value"
echo "window: scan, quarantine and fix ended the program, deleted it and its Run value"

helper click_button.exe "$main" "Back" || fail "no 'Back' button after the fix"
click_when_shown "$main" "Quarantine" || fail "no 'Quarantine' button on the home page"
manager="Quarantine Manager"
wait_window "$manager" || fail "the Quarantine Manager did not open"
wait_rows "$manager" "$bad_win" || fail "could not read the Quarantine Manager's rows: $(cat "$results/rows.txt")"
grep -qF "[x]	$bad_win	Worm.Clean" "$results/rows.txt" || fail "the quarantine rows: $(cat "$results/rows.txt")"
timeout 30 import -window root "$shot" || fail "screenshot failed"
helper click_button.exe "$manager" "Restore selected tasks" || fail "no 'Restore selected tasks' button"
click_when_shown "Question" "Yes" || fail "no question before restoring"
click_when_shown "Information" "OK" || fail "no box after restoring"
cmp -s "$bad" "$results/original.exe" || fail "the restored file differs from the original"
echo "window: the Quarantine Manager restored the file"
helper close_window.exe "$manager" || fail "could not close the Quarantine Manager"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"

# --- The console scanner -------------------------------------------------------
vlqscan() {
  (cd "$work/prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-clean\prog\vlqscan.exe' "$@" \
    >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
  code=$?
  tr -d '\r' <"$results/vlqscan.raw" >"$results/vlqscan.txt"
}
plant_run_value
start_infection
vlqscan --quarantine --fix
[ "$code" = 1 ] || fail "vlqscan --quarantine --fix: exit code $code ($(head -c 300 "$results/vlqscan.stderr"))"
grep -qxF '1 added to the quarantine' "$results/vlqscan.txt" && grep -qxF '1 cleaned' "$results/vlqscan.txt" ||
  fail "vlqscan --quarantine --fix printed: $(cat "$results/vlqscan.txt")"
infection_ended || fail "vlqscan did not end the running infection"
[ -e "$bad" ] && fail "vlqscan --fix left the infected file"
run_value_present && fail "vlqscan --fix left the Run value"
vlqscan --quarantine-list
[ "$code" = 0 ] || fail "vlqscan --quarantine-list: exit code $code"
size=$(stat -c %s "$results/original.exe")
grep -qE "^1	C:\\\\vq-clean\\\\infected\\\\vqclnbad\\.exe	[^	]+	$size\$" "$results/vlqscan.txt" ||
  fail "vlqscan --quarantine-list printed: $(cat "$results/vlqscan.txt")"
vlqscan --restore 1
[ "$code" = 0 ] || fail "vlqscan --restore 1: exit code $code ($(head -c 300 "$results/vlqscan.stderr"))"
cmp -s "$bad" "$results/original.exe" || fail "the file vlqscan restored differs from the original"
vlqscan --restore 1
[ "$code" = 2 ] && [ -s "$results/vlqscan.stderr" ] || fail "restoring a second time: exit code $code"
echo "vlqscan: quarantined, fixed, listed and restored the file"
echo "screenshot: $shot"
echo "PASS $name: the window and vlqscan clean, quarantine and restore a planted infection"
