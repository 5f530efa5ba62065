#!/usr/bin/env bash
# The rescue scan sees what vlqscan.exe sees. Threats are planted in a Wine
# prefix as a user meets them. In the user's Roaming folder: a program
# started by an HKCU Run value and named by the database (the autostart check
# gets to it first, so it is listed under its Sys32. name), a file named by
# the database, a random-named program started by another HKCU Run value (the
# heuristic), an infected folder. Files in the Windows and system folders
# named by [Win32Root] and [System32Root] lines. Named by their hash only: a
# program started by an HKLM Run value, a service's program, and a program
# started by an HKCU Run value from a folder with a letter outside ASCII (a
# text the hives must keep as Windows does). A running program named by a
# bare [Start] line. vlqscan.exe under Wine must list the expected alerts;
# then the prefix becomes an offline tree (scripts/offline-tree-from-wine.sh:
# its drive_c with hives made from its registry) and `vlqscan --offline` with
# the same database must list the same ALERT lines, the running program's
# aside: nothing runs on an offline installation, so the line found only
# through a running process (its path is that program's, which no other line
# names) is in Wine's list only. A line naming the system's kernel32.dll gives
# the protected mark in both, and the offline fix leaves that file.
set -u
name=offline_same_alerts
source "$(dirname "$0")/../../scripts/wine-check.sh"

scanner="${VQ_NATIVE:-$root/out/native}/vlqscan"
[ -x "$scanner" ] || fail "no native vlqscan at $scanner (cmake --build --preset native --target vlqscan)"
timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"

drive="$WINEPREFIX/drive_c"
user=$(whoami)
roaming="$drive/users/$user/AppData/Roaming"
roaming_win="C:\\users\\$user\\AppData\\Roaming"
work="$drive/vq-offline"
prog="$work/prog"
tree="$VQ_RUN_DIR/tmp/$name-tree"
state="$VQ_RUN_DIR/tmp/$name-state"
hkcu_run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
hklm_run='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
service=VqOfflineSvc
roamer_win='C:\vq-offline\elsewhere\vqroamer.exe'
# The folder "vqé": Wine keeps file names in UTF-8, vlqscan prints code page 1252.
accent_dir="$roaming/vq$(printf '\303\251')"
e1252=$(printf '\351')
planted=("$roaming/vqprofbad.exe" "$roaming/vqplain.dll" "$roaming/7b3k9q.exe" "$roaming/vqbadfolder"
  "$accent_dir"
  "$drive/windows/vqwinbad.exe" "$drive/windows/system32/vqsysbad.exe" "$work")
# Wine's reg and sc; their words go to a file, never a pipe, which a Wine
# service they start would hold open.
wine_tool() { timeout 60 "$root/scripts/wine-exec.sh" "$@" >"$results/wine-tool.txt" 2>&1 </dev/null; }
roamer=
cleanup() {
  [ -n "$roamer" ] && kill "$roamer" 2>/dev/null
  wine_tool reg delete "$hkcu_run" /v VqProf /f
  wine_tool reg delete "$hkcu_run" /v VqRandom /f
  wine_tool reg delete "$hkcu_run" /v VqAccent /f
  wine_tool reg delete "$hklm_run" /v VqHashed /f
  wine_tool sc delete "$service"
  rm -rf "${planted[@]}" "$tree" "$state"
}
trap cleanup EXIT

rm -rf "${planted[@]}" "$tree" "$state"
mkdir -p "$prog" "$work/elsewhere" "$work/hashed" "$work/svc" "$roaming/vqbadfolder/sub" "$accent_dir"
plant() { printf 'MZ planted by the offline check: %s\n' "$1" >"$1"; }
plant "$roaming/vqprofbad.exe"
plant "$roaming/vqplain.dll"
plant "$roaming/7b3k9q.exe"
plant "$roaming/vqbadfolder/vqbad.exe"
plant "$roaming/vqbadfolder/sub/part.dll"
plant "$drive/windows/vqwinbad.exe"
plant "$drive/windows/system32/vqsysbad.exe"
plant "$work/hashed/vqhashed.exe"
plant "$work/svc/vqsvc.exe"
plant "$accent_dir/vqaccent.exe"
cp "$build/idle_process.exe" "$work/elsewhere/vqroamer.exe" || fail "no idle_process.exe in $build"
md5() { md5sum "$1" | cut -c1-32; }

add() { # TOOL ARG...: fails the check when Wine's reg or sc did not do it
  wine_tool "$@" || fail "$* failed: $(tr -d '\r' <"$results/wine-tool.txt")"
}
add reg add "$hkcu_run" /v VqProf /t REG_SZ /d "\"$roaming_win\\vqprofbad.exe\" /silent" /f
add reg add "$hkcu_run" /v VqRandom /t REG_SZ /d "$roaming_win\\7b3k9q.exe" /f
add reg add "$hklm_run" /v VqHashed /t REG_SZ /d 'C:\vq-offline\hashed\vqhashed.exe -quiet' /f
# The value naming "vqé" comes from a UTF-16 file, whatever the locale.
accent_data="C:\\\\users\\\\$user\\\\AppData\\\\Roaming\\\\$(basename "$accent_dir")\\\\vqaccent.exe"
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n'
  printf '"VqAccent"="%s"\r\n\r\n' "$accent_data"
} | iconv -f UTF-8 -t UTF-16 >"$work/accent.reg"
add regedit /S 'C:\vq-offline\accent.reg'
add sc create "$service" binPath= 'C:\vq-offline\svc\vqsvc.exe' start= demand DisplayName= 'Vq offline check'

cat >"$results/db.txt" <<DB
12 December 2026 20:30 UTC, Upd 1
[Start]
[Trojan.ProfBad]:%%AppdataFolder%%\\vqprofbad.exe
[Trojan.Plain]:%%AppdataFolder%%\\vqplain.dll
[Folder.Bad]:%%AppdataFolder%%\\vqbadfolder\\\\
/$(md5 "$work/hashed/vqhashed.exe")/[Trojan.Hashed]::
/$(md5 "$work/svc/vqsvc.exe")/[Trojan.Service]::
/$(md5 "$accent_dir/vqaccent.exe")/[Trojan.Accent]::
[Worm.Roamer]:vqroamer.exe
[Win32Root]
[Trojan.WinBad]:vqwinbad.exe
[System32Root]
[Trojan.SysBad]:vqsysbad.exe
[Trojan.Kernel]:kernel32.dll
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/vlqscan.exe" "$build/RegBase.rgk" "$prog/" || fail "no programs in $build"

# --- vlqscan.exe under Wine ------------------------------------------------
(cd "$work/elsewhere" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" "$roamer_win" 240) &
roamer=$!
sleep 2
kill -0 "$roamer" 2>/dev/null || fail "the program under a database name did not start"

wine_scan() {
  (cd "$prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-offline\prog\vlqscan.exe' \
    --db 'C:\vq-offline\prog\files.dat' >"$results/wine.raw" 2>"$results/wine.stderr" </dev/null)
  code=$?
}
start=$SECONDS
wine_scan
# Exit code 1 with no output at all is Wine failing to start the program.
if [ "$code" = 1 ] && [ ! -s "$results/wine.raw" ] && [ ! -s "$results/wine.stderr" ]; then
  echo "$name: Wine did not start vlqscan; starting it again"
  wine_scan
fi
tr -d '\r' <"$results/wine.raw" >"$results/wine.txt"
echo "vlqscan.exe under Wine: $((SECONDS - start)) s, exit code $code"
[ "$code" = 1 ] || fail "vlqscan.exe exit code $code, expected 1 ($(head -c 300 "$results/wine.stderr"))"

low_roaming="c:\\users\\$user\\appdata\\roaming"
cat >"$results/expected-wine.txt" <<EXPECTED
ALERT	Folder.Bad	$roaming_win\\vqbadfolder	folder
ALERT	Folder.Bad	$roaming_win\\vqbadfolder\\sub	subfolder
ALERT	Folder.Bad	$roaming_win\\vqbadfolder\\sub\\part.dll	folder-file
ALERT	Folder.Bad	$roaming_win\\vqbadfolder\\vqbad.exe	folder-file
ALERT	Sys32.7b3k9q	$low_roaming\\7b3k9q.exe	file	suspicious autostart, left unless ticked (--fix-suspicious)
ALERT	Sys32.vqprofbad	$low_roaming\\vqprofbad.exe	file
ALERT	Sys32.vqaccent	$low_roaming\\vq$e1252\\vqaccent.exe	file
ALERT	Trojan.Hashed	c:\\vq-offline\\hashed\\vqhashed.exe	file
ALERT	Trojan.Plain	$roaming_win\\vqplain.dll	file
ALERT	Trojan.Service	c:\\vq-offline\\svc\\vqsvc.exe	file
ALERT	Trojan.Kernel	C:\\windows\\system32\\kernel32.dll	file	protected system file, not changed
ALERT	Trojan.SysBad	C:\\windows\\system32\\vqsysbad.exe	file
ALERT	Trojan.WinBad	C:\\windows\\vqwinbad.exe	file
ALERT	Worm.Roamer	$roamer_win	file
EXPECTED
LC_ALL=C grep -a '^ALERT' "$results/wine.txt" | LC_ALL=C sort >"$results/wine-alerts.txt"
LC_ALL=C sort "$results/expected-wine.txt" | diff -u - "$results/wine-alerts.txt" ||
  fail "vlqscan.exe under Wine listed other alerts than planted"

# --- The same prefix offline -----------------------------------------------
start=$SECONDS
"$root/scripts/offline-tree-from-wine.sh" "$WINEPREFIX" "$tree" >"$results/tree.txt" 2>&1 ||
  fail "no offline tree: $(tail -n 3 "$results/tree.txt")"
cp "$tree/reg/dropped.txt" "$results/dropped.txt"
echo "offline tree: $((SECONDS - start)) s ($(head -1 "$results/tree.txt"))"
grep -qxF "tree: $tree/drive_c user: $user" "$results/tree.txt" ||
  fail "the tree script named another tree or user: $(tail -n 1 "$results/tree.txt")"

start=$SECONDS
timeout -k 5 300 "$scanner" --offline "$tree/drive_c" --state "$state" --user "$user" \
  --db "$prog/files.dat" >"$results/offline.txt" 2>"$results/offline.stderr" </dev/null
code=$?
echo "vlqscan --offline: $((SECONDS - start)) s, exit code $code"
[ "$code" = 1 ] || fail "vlqscan --offline exit code $code, expected 1 ($(head -c 300 "$results/offline.stderr"))"

# The running program's line: Wine's only (checked above), never offline.
without_process_only() { LC_ALL=C grep -avF "	$roamer_win	" "$1"; }
LC_ALL=C grep -aF "	$roamer_win	" "$results/offline.txt" &&
  fail "the offline scan listed the running program's file, which only a running process names"
LC_ALL=C grep -a '^ALERT' "$results/offline.txt" | LC_ALL=C sort >"$results/offline-alerts.txt"
without_process_only "$results/wine-alerts.txt" >"$results/wine-files-alerts.txt"
diff -u "$results/wine-files-alerts.txt" "$results/offline-alerts.txt" ||
  fail "vlqscan --offline listed other alerts than vlqscan.exe under Wine (- Wine, + offline)"

# The fix on the tree: the planted files go, the system's own file named by
# the database stays (its version information names Microsoft), and so do
# the prefix's files (the tree is hard links: a delete unlinks the tree's name).
timeout -k 5 300 "$scanner" --offline "$tree/drive_c" --state "$state" --user "$user" \
  --db "$prog/files.dat" --quarantine --fix >"$results/offline-fix.txt" 2>"$results/offline-fix.stderr" </dev/null
code=$?
[ "$code" = 1 ] || [ "$code" = 2 ] ||
  fail "vlqscan --offline --fix exit code $code ($(head -c 300 "$results/offline-fix.stderr"))"
[ -f "$tree/drive_c/windows/system32/kernel32.dll" ] || fail "the offline fix deleted kernel32.dll"
[ -e "$tree/drive_c/windows/vqwinbad.exe" ] && fail "the offline fix left vqwinbad.exe"
[ -e "$tree/drive_c/windows/system32/vqsysbad.exe" ] && fail "the offline fix left vqsysbad.exe"
[ -f "$drive/windows/vqwinbad.exe" ] || fail "the offline fix reached the prefix's own file"
echo "PASS $name: vlqscan --offline lists the $(grep -c . "$results/offline-alerts.txt") alerts vlqscan.exe lists under Wine, the running program's aside, and its fix leaves kernel32.dll"
