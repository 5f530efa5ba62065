#!/usr/bin/env bash
# The full report log of a prepared prefix, built as a user would: main
# window "Full report log", the Report Manager's "Save full report log", the
# Log Optimizer's "Build log" (screenshot), "Yes". The prefix holds a file the
# database names, a Run value, known Win.ini and System.ini lines and a
# keyboard filter without its driver. "Information.txt" must be opened with
# the default viewer (noted when a window comes) and equal, line by line, the expected file made here:
# the prepared lines as written below, the task list and the services as the
# main window's own lists show them afterwards, each snapshot line's MD5 and
# size as md5sum and stat give them for the file in the prefix (the time the
# report was made aside). Then vlqscan.exe --report writes the same sections.
set -u
name=full_report
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-report"
prog="$work/prog"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
class_key='HKLM\SYSTEM\CurrentControlSet\Control\Class\{4D36E96B-E325-11CE-BFC1-08002BE10318}'
# Through a file: a Wine service started by the call inherits its output and
# would keep a pipe open.
reg() {
  timeout 60 "$root/scripts/wine-exec.sh" reg "$@" >"$results/reg.out" 2>&1
  local rc=$?
  tr -d '\r' <"$results/reg.out"
  return $rc
}
had_filters=0
cleanup() {
  reg delete "$run_key" /v VqReport /f >/dev/null
  [ "$had_filters" = 0 ] && reg delete "$class_key" /v UpperFilters /f >/dev/null
  for ini in win.ini system.ini; do
    [ -f "$work/$ini.saved" ] && cp "$work/$ini.saved" "$drive/windows/$ini"
  done
  # The viewer the program opened.
  [ -n "${viewer:-}" ] && helper close_window.exe "$viewer" >/dev/null 2>&1
  rm -rf "$work"
  finish
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/infected" "$prog"
printf 'MZ planted by the full report check\n' >"$work/infected/vqrepbad.exe"
printf 'MZ the Run value of the full report check\n' >"$work/infected/vqreptool.exe"
cat >"$results/db.txt" <<'DB'
12 December 2026 20:30 UTC, Upd 1
[Start]
[Worm.Report]:C:\vq-report\infected\vqrepbad.exe
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/vlqscan.exe" "$build/velqora.exe" "$prog/" || fail "no programs in $build"
# Only the current user's Run key, so the Startup files section is known.
printf '1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\n-\r\n' >"$prog/RegBase.rgk"
for ini in win.ini system.ini; do
  [ -f "$drive/windows/$ini" ] && cp "$drive/windows/$ini" "$work/$ini.saved"
done
printf '[windows]\r\nrun=C:\\vq-report\\infected\\vqreptool.exe\r\n' >"$drive/windows/win.ini"
printf '[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\nDEVICE=C:\\vq-report\\infected\\vqrepdrv.386\r\n' \
  >"$drive/windows/system.ini"
reg query "$class_key" /v UpperFilters | grep -q UpperFilters && had_filters=1
[ "$had_filters" = 0 ] || fail "the prefix has keyboard filters of its own"
reg add "$class_key" /v UpperFilters /t REG_MULTI_SZ /d 'kbdclass\0vqrepspy' /f >/dev/null ||
  fail "could not write UpperFilters"
reg add "$run_key" /v VqReport /t REG_SZ /d 'C:\vq-report\infected\vqreptool.exe /min' /f >/dev/null ||
  fail "could not write the Run value"
# Nothing else starts from the user's Run key or Startup folder.
[ "$(reg query "$run_key" | grep -c REG_)" = 1 ] || fail "the prefix's Run key holds more: $(reg query "$run_key")"

main="Velqora Pro - SE"
start_main "$prog" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Full report log" || fail "no 'Full report log' button"
wait_window "Report Manager" || fail "no Report Manager window"
click_when_shown "Report Manager" "Save full report log" || fail "no 'Save full report log' button"
wait_window "Log Optimizer" || fail "no Log Optimizer window"
wait_text "Log Optimizer" ": Build log" || fail "the Log Optimizer shows no 'Build log'"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/log_optimizer.png" || fail "screenshot failed"
helper close_window.exe "Report Manager" >/dev/null 2>&1
helper click_button.exe "Log Optimizer" "Build log" || fail "no 'Build log' button"
click_when_shown "Question" "Yes" || fail "no question before the build"
report="$prog/Information.txt"
finished=0
for _ in $(seq 1 240); do
  if [ -f "$report" ] && tail -c 13 "$report" | grep -q 'Finished'; then finished=1; break; fi
  sleep 0.5
done
[ -f "$report" ] && cp "$report" "$results/Information.txt"
[ "$finished" = 1 ] || fail "Information.txt did not end with Finished... within 120 s"
# The shell's "open" is asked for (the workflow tests see the request); a
# Wine prefix without a viewer for .txt files shows no window, so one that
# comes is only noted and closed.
viewer=
for _ in $(seq 1 10); do
  viewer=$(xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*Information[^"]*"' | head -1 | tr -d '"')
  [ -n "$viewer" ] && break
  sleep 0.5
done
echo "viewer window: ${viewer:-none}"

# The main window's lists as the build left them (read through the controls).
helper list_rows.exe "$main" lists.raw && tr -d '\r' <"$results/lists.raw" >"$results/lists.txt" ||
  fail "could not read the main window's lists"

python3 - "$results" "$drive" <<'PY' || fail "Information.txt differs from the expected file (see $results/report.diff)"
import difflib, hashlib, os, re, sys
results, drive = sys.argv[1], sys.argv[2]
raw = open(os.path.join(results, "Information.txt"), "rb").read()
assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "not CR LF lines"
got = raw.decode("cp1252").split("\r\n")[:-1]

def on_disk(path):
    # A Windows path of the prefix, its letter case as Windows ignores it.
    assert path[:3].lower() == "c:\\", path
    here = drive
    for part in path[3:].split("\\"):
        names = {n.lower(): n for n in os.listdir(here)}
        here = os.path.join(here, names[part.lower()])
    return here

rows = {}
for line in open(os.path.join(results, "lists.txt"), encoding="cp1252"):
    m = re.match(r"list (\d+) row \d+: (.*)$", line.rstrip("\n"))
    if m: rows.setdefault(int(m.group(1)), []).append(m.group(2).split("\t"))
tasks = next(r for r in rows.values() if r[0][0] in ("[x]", "[ ]") and r[0][1].lower().endswith(".exe"))
services = next(r for r in rows.values() if len(r[0]) >= 4 and r[0][2] in ("Running", "Stopped", "Paused", "Unknown"))

detail = got.index(next(l for l in got if l.startswith("Detail report: (")))
count = int(got[detail][len("Detail report: ("):-1])
snapshot = got[detail + 1:detail + 1 + count]
for line in snapshot:
    m = re.match(r"(Proc|RegRun|Startup|Service|System\.ini|Clsid) (.*)\[([0-9a-f]{32})\]\[(\d+)\]$", line)
    assert m, "snapshot line: " + line
    data = open(on_disk(m.group(2)), "rb").read()
    assert m.group(3) == hashlib.md5(data).hexdigest() and int(m.group(4)) == len(data), line
assert any(l.startswith("RegRun c:\\vq-report\\infected\\vqreptool.exe[") for l in snapshot)
assert any(l.lower().startswith("proc c:\\vq-report\\prog\\velqora.exe[") for l in snapshot)

expected = [
    "Velqora Pro v7 - SE (Build date: 20.10.2011) full information log file.",
    got[1] if re.match(r"Generated at: \S.* on \S.*$", got[1]) else "Generated at: <date> on <time>",
    "Microsoft Windows 7 x64 Edition",
    "Author: Orvandel Solutions",
    "Web: www.orvandel-solutions.example",
    "E-mail: support@orvandel-solutions.example",
    "", "",
    "You have some viruses in your computer.",
    "Please Scan your computer with Velqora Pro to remove discovered viruses.",
    "Virus list:",
    "Infected with Worm.Report - File C:\\vq-report\\infected\\vqrepbad.exe",
    "",
    "Running processes: (%d)" % len(tasks),
] + [t[1] for t in tasks] + [
    "",
    "Startup files:",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\VqReport",
    "[C:\\vq-report\\infected\\vqreptool.exe /min]",
    "", "Detail report: (%d)" % count] + snapshot + [
    "", "Startup folder: (0)",
    "", "Win.ini Startup: (1)", "Path: run=c:\\vq-report\\infected\\vqreptool.exe",
    "", "Win.ini Startup: (1)", "Path: device=c:\\vq-report\\infected\\vqrepdrv.386",
    "", "Keyboard drivers: (1)", "Name: vqrepspy", "Path: File not found (No file)",
    "", "Services: (%d)" % len(services)]
for s in services:
    expected += ["Service Name: %s [%s], " % (s[0], s[2]), "Path: " + s[1]]
expected.append("Finished...")
diff = list(difflib.unified_diff(expected, got, "expected", "Information.txt", lineterm=""))
open(os.path.join(results, "report.diff"), "w").write("\n".join(diff) + "\n")
open(os.path.join(results, "expected.txt"), "w").write("\n".join(expected) + "\n")
sys.exit(1 if diff else 0)
PY
echo "Information.txt: $(wc -l <"$results/expected.txt") lines as expected"

[ -z "$viewer" ] || helper close_window.exe "$viewer" || fail "could not close the viewer"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
[ "$code" = 0 ] || fail "exit code $code, expected 0"

# The console scanner writes the same sections headless.
(cd "$prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" vlqscan.exe --report 'C:\vq-report\console.txt' \
  >"$results/vlqscan.out" 2>"$results/vlqscan.err") || fail "vlqscan --report failed: $(cat "$results/vlqscan.err")"
tr -d '\r' <"$results/vlqscan.out" | grep -qxF 'report written to C:\vq-report\console.txt' ||
  fail "vlqscan said: $(cat "$results/vlqscan.out")"
tr -d '\r' <"$work/console.txt" >"$results/console.txt"
sections() { grep -E '^(Running processes|Startup files|Detail report|Startup folder|Win.ini Startup|Keyboard drivers|Services|Infected with|Finished)' "$1" | sed -E 's/\([0-9]+\)$/(n)/'; }
diff <(sections "$results/console.txt") <(sections "$results/expected.txt") >"$results/console.diff" ||
  fail "vlqscan --report has other sections (see $results/console.diff)"
echo "PASS $name: Information.txt holds every section as expected; vlqscan --report writes the same sections"
