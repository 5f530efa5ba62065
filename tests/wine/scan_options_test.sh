#!/usr/bin/env bash
# Opens the scan-with-options window as a user would: "Scan for viruses" on
# the main window, then "Scan with options" on the results page. Saves a
# screenshot, reads the window's folder list back and checks the rows the
# special-folder table gives, then closes both windows.
set -u
name=scan_options
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

main="Velqora Pro - SE"
options="Scan with Options"
start_main "$build" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Scan for viruses" || fail "no 'Scan for viruses' button"
click_when_shown "$main" "Scan with options" || fail "no visible 'Scan with options' button on the results page"
wait_window "$options" || fail "no window titled '$options' within 60 s"
# The rows are read once the window is shown and filled in.
wait_until 30 window_shown "$options" && wait_rows "$options" "list 0 row 0: " || fail "could not read the folder list"
timeout 30 import -window root "$shot" || fail "screenshot failed"
echo "screenshot: $shot"

rows=$(grep -c '^list 0 row ' "$results/rows.txt")
[ "$rows" = 21 ] || fail "the folder list has $rows rows, expected 21"
grep -qP '^list 0 row 0: \[x\]\t%%WinTemp%%\t[A-Za-z]:\\' "$results/rows.txt" ||
  fail "row 0 is not the ticked %%WinTemp%% row with a folder: $(grep '^list 0 row 0:' "$results/rows.txt")"
grep -qP '^list 0 row 19: \[x\]\t%%root%%\t[A-Za-z]:$' "$results/rows.txt" ||
  fail "row 19 is not the system drive: $(grep '^list 0 row 19:' "$results/rows.txt")"
echo "folder list: 21 rows, first $(sed -n 1p "$results/rows.txt" | cut -f2-)"

helper close_window.exe "$options" || fail "could not close the scan-with-options window"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its windows closed"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS $name: scan-with-options window opened from the results page, its folders listed"
