#!/usr/bin/env bash
# What vlqscan --fix must not break, on a Wine prefix: database lines name a
# genuine system file (Wine's explorer.exe, which names Microsoft as its
# maker) and a fake of kernel32.dll planted in the Windows folder beside the
# genuine one in system32; a per-user program started by a Run value; an
# infected folder beside a user's own folder, and a line naming the whole
# Roaming folder. The fix removes the fake and the infected folder's files
# and the Run value that starts them, and nothing else; the quarantine gives
# the files back and "reg import" of the backup gives the value back.
set -u
name=do_no_harm
source "$(dirname "$0")/../../scripts/wine-check.sh"

timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"
drive="$WINEPREFIX/drive_c"
user=$(whoami)
roaming="$drive/users/$user/AppData/Roaming"
roaming_win="C:\\users\\$user\\AppData\\Roaming"
work="$drive/vq-harm"
prog="$work/prog"
genuine="$drive/windows/explorer.exe"
genuine_dll="$drive/windows/system32/kernel32.dll"
fake="$drive/windows/kernel32.dll"
tunes="$roaming/VqTunes/vqtunes.exe"
tunes_win="$roaming_win\\VqTunes\\vqtunes.exe"
bad_folder="$roaming/vqbadfolder"
bad_win="$roaming_win\\vqbadfolder\\vqbad.exe"
own_folder="$roaming/vqbadfolder-notes"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
reg() { timeout 60 "$root/scripts/wine-exec.sh" reg "$@" 2>&1 | tr -d '\r'; }
player=
cleanup() {
  [ -n "$player" ] && kill "$player" 2>/dev/null
  reg delete "$run_key" /v VqTunes /f >/dev/null
  reg delete "$run_key" /v VqBad /f >/dev/null
  rm -rf "$work" "$fake" "$roaming/VqTunes" "$bad_folder" "$own_folder"
}
trap cleanup EXIT

[ -f "$genuine" ] && [ -f "$genuine_dll" ] || fail "the prefix has no explorer.exe or system32\\kernel32.dll"
rm -rf "$work" "$fake" "$roaming/VqTunes" "$bad_folder" "$own_folder"
mkdir -p "$prog" "$roaming/VqTunes" "$bad_folder/sub" "$own_folder"
printf 'MZ a fake kernel32 beside the genuine one\n' >"$fake"
cp "$build/idle_process.exe" "$tunes" || fail "no idle_process.exe in $build"
printf 'MZ planted in the infected folder\n' >"$bad_folder/vqbad.exe"
printf 'planted below the infected folder\n' >"$bad_folder/sub/part.dll"
printf 'the user'"'"'s own notes\n' >"$own_folder/notes.txt"
mkdir -p "$results/before"
cp "$fake" "$bad_folder/vqbad.exe" "$bad_folder/sub/part.dll" "$results/before/"
sums_before=$(md5sum "$genuine" "$genuine_dll" "$tunes" "$own_folder/notes.txt")
reg add "$run_key" /v VqTunes /t REG_SZ /d "\"$tunes_win\" /tray" /f >/dev/null ||
  fail "could not write the player's Run value"
reg add "$run_key" /v VqBad /t REG_SZ /d "\"$bad_win\" -hide" /f >/dev/null ||
  fail "could not write the infection's Run value"
(cd "$roaming/VqTunes" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" "$tunes_win" 240) &
player=$!
sleep 2
kill -0 "$player" 2>/dev/null || fail "the user's program did not start"

cat >"$results/db.txt" <<'DB'
12 December 2026 20:30 UTC, Upd 1
[Start]
[Folder.Bad]:%%AppdataFolder%%\vqbadfolder\\
[Folder.Whole]:%%AppdataFolder%%\\
[Win32Root]
[Trojan.Explorer]:explorer.exe
[Trojan.FakeKernel]:kernel32.dll
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/vlqscan.exe" "$build/RegBase.rgk" "$prog/" || fail "no programs in $build"

vlqscan_once() {
  (cd "$prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-harm\prog\vlqscan.exe' "$@" \
    >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
  code=$?
}

vlqscan() {
  vlqscan_once "$@"
  # vlqscan always prints a line; exit code 1 with no output at all is Wine
  # failing to start the program (seen once under load), so it gets one more try.
  if [ "$code" = 1 ] && [ ! -s "$results/vlqscan.raw" ] && [ ! -s "$results/vlqscan.stderr" ]; then
    echo "do_no_harm: Wine did not start vlqscan $*; starting it again"
    vlqscan_once "$@"
  fi
  tr -d '\r' <"$results/vlqscan.raw" >"$results/vlqscan.txt"
}

vlqscan --fix
cp "$results/vlqscan.txt" "$results/fix.txt"
# The genuine file's alert is a fix not done: exit code 2, and it says why.
[ "$code" = 2 ] || fail "vlqscan --fix: exit code $code ($(head -c 300 "$results/vlqscan.stderr"))"
tr -d '\r' <"$results/vlqscan.stderr" >"$results/fix-stderr.txt"
[ "$(cat "$results/fix-stderr.txt")" = 'vlqscan: not cleaned: C:\windows\explorer.exe (a protected system object, not changed)' ] ||
  fail "vlqscan --fix said: $(cat "$results/fix-stderr.txt")"
grep -qxF '5 cleaned' "$results/fix.txt" || fail "vlqscan --fix: $(tail -2 "$results/fix.txt")"
low_roaming="c:\\users\\$user\\appdata\\roaming"
cat >"$results/expected-alerts.txt" <<EXPECTED
ALERT	Sys32.vqtunes	$low_roaming\\vqtunes\\vqtunes.exe	file	suspicious autostart, left unless ticked (--fix-suspicious)
ALERT	Folder.Bad	$roaming_win\\vqbadfolder	folder
ALERT	Folder.Bad	$roaming_win\\vqbadfolder\\sub	subfolder
ALERT	Folder.Bad	$roaming_win\\vqbadfolder\\sub\\part.dll	folder-file
ALERT	Folder.Bad	$roaming_win\\vqbadfolder\\vqbad.exe	folder-file
ALERT	Trojan.Explorer	C:\\windows\\explorer.exe	file	protected system file, not changed
ALERT	Trojan.FakeKernel	C:\\windows\\kernel32.dll	file
EXPECTED
grep '^ALERT' "$results/fix.txt" | sort >"$results/alerts.txt"
sort "$results/expected-alerts.txt" | diff -u - "$results/alerts.txt" || fail "vlqscan --fix listed other alerts"

# What must still be there, unchanged, and what must be gone.
[ "$(md5sum "$genuine" "$genuine_dll" "$tunes" "$own_folder/notes.txt")" = "$sums_before" ] ||
  fail "a genuine file, the user's program or the user's notes changed"
kill -0 "$player" 2>/dev/null || fail "the fix ended the user's program"
reg query "$run_key" /v VqTunes | grep -qF "$tunes_win" || fail "the fix removed the user's program's Run value"
for gone in "$fake" "$bad_folder/vqbad.exe" "$bad_folder/sub/part.dll"; do
  [ -e "$gone" ] && fail "the fix left $gone"
done
reg query "$run_key" /v VqBad | grep -q VqBad && fail "the fix left the infection's Run value"
[ -d "$roaming" ] && [ -d "$own_folder" ] || fail "the fix removed the Roaming folder or the user's folder"
echo "fix: the fake and the infected folder's files are gone; explorer.exe, kernel32.dll, the user's program and notes are untouched"

# The way back: every deleted file from the quarantine, the value from the backup.
vlqscan --quarantine-list
[ "$code" = 0 ] || fail "vlqscan --quarantine-list: exit code $code"
cp "$results/vlqscan.txt" "$results/quarantine-list.txt"
entries=$(grep -c $'^[0-9]\+\t' "$results/quarantine-list.txt")
[ "$entries" = 3 ] || fail "the quarantine holds $entries entries, not 3: $(cat "$results/quarantine-list.txt")"
# A restored entry leaves the list: the first one each time.
for _ in 1 2 3; do
  vlqscan --restore 1
  [ "$code" = 0 ] || fail "vlqscan --restore 1: exit code $code ($(head -c 300 "$results/vlqscan.stderr"))"
done
cmp -s "$fake" "$results/before/kernel32.dll" || fail "the fake was not restored as it was"
cmp -s "$bad_folder/vqbad.exe" "$results/before/vqbad.exe" || fail "vqbad.exe was not restored as it was"
cmp -s "$bad_folder/sub/part.dll" "$results/before/part.dll" || fail "part.dll was not restored as it was"

backups=("$prog"/Backups/*.reg)
[ "${#backups[@]}" = 1 ] && [ -f "${backups[0]}" ] || fail "no single .reg backup in Backups: ${backups[*]}"
head -c 2 "${backups[0]}" | od -An -tx1 | grep -q 'ff fe' || fail "the backup is not UTF-16 with a byte order mark"
iconv -f UTF-16 -t UTF-8 "${backups[0]}" | tr -d '\r' >"$results/backup.txt" || fail "the backup is no UTF-16 text"
head -1 "$results/backup.txt" | grep -qxF 'Windows Registry Editor Version 5.00' ||
  fail "the backup's first line: $(head -1 "$results/backup.txt")"
grep -qF '"VqTunes"' "$results/backup.txt" && fail "the backup holds the user's value, which stayed"
backup_win="C:\\vq-harm\\prog\\Backups\\$(basename "${backups[0]}")"
reg import "$backup_win" >"$results/reg-import.txt" || fail "reg import failed: $(cat "$results/reg-import.txt")"
reg query "$run_key" /v VqBad | grep -qF "\"$bad_win\" -hide" ||
  fail "reg import did not bring the value back: $(reg query "$run_key" /v VqBad)"
echo "way back: the quarantine restored 3 files as they were; reg import brought the Run value back"
echo "PASS $name: vlqscan --fix removes the fake and the infection only, and all of it comes back"
