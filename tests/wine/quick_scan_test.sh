#!/usr/bin/env bash
# The quick scan of a prepared prefix: files named by the database in the
# system folder and the profile's Application Data folder, a Run value whose
# program has a random name, a running program copied to a database name in
# another folder, and an infected folder. vlqscan.exe must list exactly the
# expected alerts and end the running program (its line has no base folder,
# so the running file counts wherever it lies); then the main window's "Scan
# for viruses" (answered Yes) must list the same alerts, with a screenshot of
# its results page.
set -u
name=quick_scan
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-quick"
appdata="$drive/users/$(whoami)/AppData/Roaming"
random_exe="$appdata/7b3k9q.exe"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
reg() { timeout 60 "$root/scripts/wine-exec.sh" reg "$@" >/dev/null 2>&1; }
roamer=
cleanup() {
  [ -n "$roamer" ] && kill "$roamer" 2>/dev/null
  reg delete "$run_key" /v VqRandom /f
  rm -rf "$work" "$random_exe" "$appdata/vqprofbad.exe" "$drive/windows/system32/vqsysbad.exe"
  finish
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/BadFolder/sub" "$work/prog" "$appdata"
plant() { printf 'MZ planted by the quick scan check: %s\n' "$1" >"$1"; }
plant "$drive/windows/system32/vqsysbad.exe"
plant "$appdata/vqprofbad.exe"
plant "$random_exe"
plant "$work/BadFolder/a.exe"
plant "$work/BadFolder/sub/b.dll"
cp "$build/idle_process.exe" "$work/elsewhere/vqroamer.exe" || fail "no idle_process.exe in $build"
reg add "$run_key" /v VqRandom /t REG_SZ /d 'C:\users\'"$(whoami)"'\AppData\Roaming\7b3k9q.exe' /f ||
  fail "could not write the Run value"

cat >"$results/db.txt" <<'DB'
12 December 2026 20:30 UTC, Upd 1
[Start]
[Trojan.ProfBad]:%%AppdataFolder%%\vqprofbad.exe
[Folder.Bad]:C:\vq-quick\BadFolder\\
[Trojan.Gone]:C:\vq-quick\gone.exe
[System32Root]
[Trojan.SysBad]:vqsysbad.exe
[Start]
[Worm.Roamer]:vqroamer.exe
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$work/prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/vlqscan.exe" "$build/velqora.exe" "$build/RegBase.rgk" "$work/prog/" || fail "no programs in $build"

start_roamer() {
  (cd "$work/elsewhere" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-quick\elsewhere\vqroamer.exe' 240) &
  roamer=$!
  sleep 2
  kill -0 "$roamer" 2>/dev/null || fail "the program under a database name did not start"
}

user=$(whoami)
cat >"$results/expected.txt" <<EXPECTED
ALERT	Sys32.7b3k9q	c:\\users\\$user\\appdata\\roaming\\7b3k9q.exe	file	suspicious autostart, left unless ticked (--fix-suspicious)
ALERT	Trojan.ProfBad	C:\\users\\$user\\AppData\\Roaming\\vqprofbad.exe	file
ALERT	Folder.Bad	C:\\vq-quick\\BadFolder	folder
ALERT	Folder.Bad	C:\\vq-quick\\BadFolder\\a.exe	folder-file
ALERT	Folder.Bad	C:\\vq-quick\\BadFolder\\sub	subfolder
ALERT	Folder.Bad	C:\\vq-quick\\BadFolder\\sub\\b.dll	folder-file
ALERT	Trojan.SysBad	C:\\windows\\system32\\vqsysbad.exe	file
ALERT	Worm.Roamer	C:\\vq-quick\\elsewhere\\vqroamer.exe	file
8 alerts
EXPECTED

# --- The console scanner ---------------------------------------------------
start_roamer
start=$SECONDS
(cd "$work/prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-quick\prog\vlqscan.exe' \
  >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
code=$?
tr -d '\r' <"$results/vlqscan.raw" >"$results/vlqscan.txt"
echo "vlqscan: $((SECONDS - start)) s, exit code $code"
[ "$code" = 1 ] || fail "vlqscan exit code $code, expected 1 ($(head -c 300 "$results/vlqscan.stderr"))"
diff -u "$results/expected.txt" "$results/vlqscan.txt" || fail "vlqscan's alerts differ from the expected list"
[ -s "$results/vlqscan.stderr" ] && fail "vlqscan wrote to stderr without a terminal: $(head -c 300 "$results/vlqscan.stderr")"
for _ in $(seq 1 20); do kill -0 "$roamer" 2>/dev/null || break; sleep 0.5; done
kill -0 "$roamer" 2>/dev/null && fail "the running program under a database name was not ended"
roamer=
echo "vlqscan: $(grep -c '^ALERT' "$results/vlqscan.txt") alerts as expected, the running copy ended"

start_roamer
(cd "$work/prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-quick\prog\vlqscan.exe' --json \
  >"$results/vlqscan.json" 2>/dev/null </dev/null)
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["count"]==len(d["alerts"])==8, d' \
  "$results/vlqscan.json" || fail "vlqscan --json is no JSON document of 8 alerts"

# --- The main window -------------------------------------------------------
start_roamer
main="Velqora Pro - SE"
start_main "$work/prog" "$main" || fail "no main window within 120 s"
sleep 1
helper click_button.exe "$main" "Scan for viruses" || fail "no 'Scan for viruses' button"
wait_window "Question" || fail "no question before the scan"
click_when_shown "Question" "Yes" || fail "could not answer Yes"
wait_window "Alert" || fail "no alert box after the scan"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/quick_scan_alert.png" || fail "screenshot failed"
click_when_shown "Alert" "OK" || fail "could not close the alert box"
finished=0
for _ in $(seq 1 20); do
  sleep 0.5
  helper window_texts.exe "$main" texts.raw || continue
  tr -d '\r' <"$results/texts.raw" >"$results/texts.txt"
  grep -qF 'status 0: Scan process finished.' "$results/texts.txt" && { finished=1; break; }
done
[ "$finished" = 1 ] || fail "status after the scan: $(grep '^status 0' "$results/texts.txt")"
sleep 1
timeout 30 import -window root "$shot" || fail "screenshot failed"
grep '^line ' "$results/texts.txt" | sed 's/^line [0-9]*: //' >"$results/lines.txt"
cat >"$results/expected-lines.txt" <<'LINES'
Infected with Sys32.7b3k9q
Infected with Trojan.ProfBad
Infected with Folder.Bad
Infected with Trojan.SysBad
Infected with Worm.Roamer
LINES
diff -u "$results/expected-lines.txt" "$results/lines.txt" || fail "the alert lines differ"
for _ in $(seq 1 20); do kill -0 "$roamer" 2>/dev/null || break; sleep 0.5; done
kill -0 "$roamer" 2>/dev/null && fail "the main window's scan did not end the running copy"
roamer=
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
echo "screenshot: $shot"
echo "PASS $name: vlqscan and the main window list the expected alerts"
