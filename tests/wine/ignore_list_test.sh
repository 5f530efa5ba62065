#!/usr/bin/env bash
# The file ignore list under Wine: a planted file on the list (by its path)
# and a planted folder on the list (stored as "C:\...;") are passed over by
# vlqscan.exe and by the main window's scan, the running program of the
# ignored file keeps running, and the log says what was ignored. The
# ignore-list window shows both entries (screenshot).
set -u
name=ignore_list
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-ignore"
idle=
cleanup() {
  [ -n "$idle" ] && kill "$idle" 2>/dev/null
  rm -rf "$work"
  finish
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/kept/Tools/sub" "$work/bad" "$work/prog"
plant() { printf 'MZ planted by the ignore list check: %s\n' "$1" >"$1"; }
plant "$work/bad/vqbad.exe"
plant "$work/kept/Tools/sub/vqtool.dll"
cp "$build/idle_process.exe" "$work/kept/vqkeep.exe" || fail "no idle_process.exe in $build"

cat >"$results/db.txt" <<'DB'
12 December 2026 20:30 UTC, Upd 1
[Start]
[Trojan.Bad]:C:\vq-ignore\bad\vqbad.exe
[Trojan.Keep]:C:\vq-ignore\kept\vqkeep.exe
[Trojan.Tool]:C:\vq-ignore\kept\Tools\sub\vqtool.dll
[Folder.Tools]:C:\vq-ignore\kept\Tools\\
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$work/prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/vlqscan.exe" "$build/velqora.exe" "$build/RegBase.rgk" "$work/prog/" || fail "no programs in $build"
# A file entry and a folder entry as the ignore-list window writes them.
printf '2\r\nFile\r\nC:\\vq-ignore\\kept\\vqkeep.exe\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\nFolder\r\nC:\\vq-ignore\\kept\\Tools;\r\n\r\n\r\n0\r\n0\r\n0\r\n1\r\n' \
  >"$work/prog/FileIgnoreL.fil"
cp "$work/prog/FileIgnoreL.fil" "$results/FileIgnoreL.before"

start_idle() {
  (cd "$work/kept" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-ignore\kept\vqkeep.exe' 240) &
  idle=$!
  wait_process "$idle" || fail "the ignored program did not start"
}

# --- The console scanner ---------------------------------------------------
start_idle
(cd "$work/prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-ignore\prog\vlqscan.exe' --log \
  >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
code=$?
tr -d '\r' <"$results/vlqscan.raw" >"$results/vlqscan.txt"
[ "$code" = 1 ] || fail "vlqscan exit code $code, expected 1 ($(head -c 300 "$results/vlqscan.stderr"))"
grep '^ALERT' "$results/vlqscan.txt" >"$results/alerts.txt"
printf 'ALERT\tTrojan.Bad\tC:\\vq-ignore\\bad\\vqbad.exe\tfile\n' >"$results/expected.txt"
diff -u "$results/expected.txt" "$results/alerts.txt" || fail "vlqscan's alerts differ (ignored paths listed?)"
# Lines that end with the text (awk -v would read the backslashes).
count_ending() {
  IGNORED=": Ignored (on the ignore list): $1" awk \
    'BEGIN { s = ENVIRON["IGNORED"] } length($0) >= length(s) && substr($0, length($0) - length(s) + 1) == s { n++ } END { print n + 0 }' \
    "$2"
}
for ignored in 'C:\vq-ignore\kept\vqkeep.exe' 'C:\vq-ignore\kept\Tools\sub\vqtool.dll' 'C:\vq-ignore\kept\Tools'; do
  [ "$(count_ending "$ignored" "$results/vlqscan.txt")" = 1 ] ||
    fail "the log does not say once that $ignored was ignored"
done
sleep 1 # a program vlqscan ended would take a moment to go: nothing must end
kill -0 "$idle" 2>/dev/null || fail "vlqscan ended the program of an ignored file"
[ -f "$work/kept/Tools/sub/vqtool.dll" ] || fail "an ignored file is gone"
echo "vlqscan: one alert, the ignored file, folder and running program passed over"

# --- The main window -------------------------------------------------------
main="Velqora Pro - SE"
start_main "$work/prog" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Scan for viruses" || fail "no 'Scan for viruses' button"
wait_window "Question" || fail "no question before the scan"
click_when_shown "Question" "Yes" || fail "could not answer Yes"
wait_window "Alert" || fail "no alert box after the scan"
click_when_shown "Alert" "OK" || fail "could not close the alert box"
finished=0
for _ in $(seq 1 20); do
  sleep 0.5
  helper window_texts.exe "$main" texts.raw || continue
  tr -d '\r' <"$results/texts.raw" >"$results/texts.txt"
  grep -qF 'status 0: Scan process finished.' "$results/texts.txt" && { finished=1; break; }
done
[ "$finished" = 1 ] || fail "status after the scan: $(grep '^status 0' "$results/texts.txt")"
grep '^line ' "$results/texts.txt" | sed 's/^line [0-9]*: //' >"$results/lines.txt"
echo 'Infected with Trojan.Bad' >"$results/expected-lines.txt"
diff -u "$results/expected-lines.txt" "$results/lines.txt" || fail "the main window's alert lines differ"
kill -0 "$idle" 2>/dev/null || fail "the main window's scan ended the program of an ignored file"

# The ignore-list window from the results page.
click_when_shown "$main" "Ignore list" || fail "no 'Ignore list' button on the results page"
ignore="Ignore list (Built 20.03.2006)"
wait_window "$ignore" || fail "no ignore-list window"
wait_text "$ignore" "line 1: " ignore || fail "could not read the ignore-list window: $(cat "$results/ignore.txt")"
grep -qF 'line 0: C:\vq-ignore\kept\vqkeep.exe' "$results/ignore.txt" &&
  grep -qF 'line 1: C:\vq-ignore\kept\Tools;' "$results/ignore.txt" ||
  fail "the ignore-list window does not show both entries: $(grep '^line' "$results/ignore.txt")"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/ignore_list_window.png" || fail "screenshot failed"
helper close_window.exe "$ignore" || fail "could not close the ignore-list window"
wait_gone "$ignore" || fail "the ignore-list window did not close"
# Closing saves the lists in the same format.
cmp "$results/FileIgnoreL.before" "$work/prog/FileIgnoreL.fil" ||
  fail "closing the window changed FileIgnoreL.fil"
[ "$(cat "$work/prog/RegIgnoreL.fil")" = "0"$'\r' ] || fail "RegIgnoreL.fil is not the empty list"
timeout 30 import -window root "$shot" || fail "screenshot failed"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
echo "screenshot: $shot"
echo "PASS $name: vlqscan and the main window pass over the ignored file and folder"
