#!/usr/bin/env bash
# A Run value of the current user, written to the registry of the prefix,
# shows on the main window's Startup files page after "Refresh" and, ticked,
# in the registry list of the Runtime & Process Manager that "Details" opens.
# Saves a screenshot of each and takes the value out again.
set -u
name=startup_pages
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
value=VqWineStartup
data='C:\windows\notepad.exe /vq-wine-startup'
reg() { timeout 60 "$root/scripts/wine-exec.sh" reg "$@" >/dev/null 2>&1; }
remove_value() { reg delete "$run_key" /v "$value" /f; }
trap 'remove_value; finish' EXIT
reg add "$run_key" /v "$value" /t REG_SZ /d "$data" /f || fail "could not write the Run value"

main="Velqora Pro - SE"
manager="Runtime & Process Manager"
start_main "$build" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Startup files" || fail "no 'Startup files' button"
click_when_shown "$main" "Refresh" || fail "no visible 'Refresh' button on the Startup files page"
listed=0
for _ in $(seq 1 20); do
  sleep 0.5
  helper list_rows.exe "$main" main-rows.raw || continue
  tr -d '\r' <"$results/main-rows.raw" >"$results/main-rows.txt"
  if grep -qF "$value"$'\t'"$data" "$results/main-rows.txt"; then listed=1; break; fi
done
[ "$listed" = 1 ] || fail "the Startup files page does not list $value = $data"
echo "startup files page: $value = $data"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/startup_files_page.png" || fail "screenshot failed"

helper click_button.exe "$main" "Details" || fail "no 'Details' button on the Startup files page"
wait_window "$manager" || fail "no window titled '$manager' within 60 s"
# The screenshot once the lists are filled in.
wait_rows "$manager" "$value" manager-rows || fail "could not read $value in the Runtime & Process Manager's lists"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/process_manager_startup.png" ||
  fail "screenshot failed"
grep -P "^list \d+ row \d+: \[x\]\t.*\Q$value\E" "$results/manager-rows.txt" >/dev/null ||
  fail "the registry list does not show $value ticked: $(grep -F "$value" "$results/manager-rows.txt")"
echo "registry list: $(grep -F "$value" "$results/manager-rows.txt")"

helper close_window.exe "$manager" || fail "could not close the Runtime & Process Manager"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its windows closed"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS $name: the Run value is listed on the Startup files page and ticked in the manager"
