#!/usr/bin/env bash
# The drive scan on a real file system under Wine: a detected file and a copy
# of it are planted on drive C: of the prefix, the scan walks every fixed
# drive and must find the copy, neither the file itself nor a file of the same
# size with other bytes nor an empty file. A symbolic link that leads back up
# the tree is planted too: the walk must still end.
# Drive Z: maps the whole Linux file system; it is taken out of the prefix
# while the scan runs and put back afterwards.
set -u
name=drive_scan
source "$(dirname "$0")/../../scripts/wine-check.sh"

timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"
z="$WINEPREFIX/dosdevices/z:"
hidden="$WINEPREFIX/dosdevices/vq-hidden-z"
work="$WINEPREFIX/drive_c/vq-drive-scan"
restore() {
  timeout 60 "$root/scripts/wine-prefix.sh" --stop >/dev/null 2>&1
  [ -L "$hidden" ] && mv "$hidden" "$z"
  rm -rf "$work"
  timeout 60 "$root/scripts/wine-prefix.sh" >/dev/null 2>&1
}
trap restore EXIT

rm -rf "$work"
mkdir -p "$work/tree"
cp "$build/drive_scan.exe" "$work/" || fail "no drive_scan.exe in $build"
ln -s ../tree "$work/tree/loop"
# Drives are read when Wine starts: stop it, take Z: out, start it again.
timeout 60 "$root/scripts/wine-prefix.sh" --stop
[ -L "$z" ] && mv "$z" "$hidden"
timeout 60 "$root/scripts/wine-prefix.sh" || fail "Wine did not start again"

start=$SECONDS
(cd "$work" && timeout -k 5 400 "$WINE_LOADER" 'C:\vq-drive-scan\drive_scan.exe' \
  'C:\vq-drive-scan\tree' 'C:\vq-drive-scan\found.txt' >"$results/stdout.txt" 2>&1 </dev/null)
code=$?
[ "$code" = 124 ] && fail "the drive scan did not end within 400 s"
[ -f "$work/found.txt" ] || fail "no result file (exit code $code)"
tr -d '\r' <"$work/found.txt" >"$results/found.txt"
found="$results/found.txt"
echo "drive scan: $((SECONDS - start)) s, $(grep '^checked:' "$found"), $(grep '^drives:' "$found")"
[ "$code" = 0 ] || fail "exit code $code"
grep -qx done "$found" || fail "the scan did not come to its end"
grep '^drives:' "$found" | grep -q 'Z:' && fail "drive Z: was walked"
grep -q '^drives: .*C:\\' "$found" || fail "drive C: was not walked"
grep -qxF 'copy: C:\vq-drive-scan\tree\deep\a\b\copy.bin' "$found" || fail "the planted copy was not found"
grep -qiF 'copy: C:\vq-drive-scan\tree\bad\evil.exe' "$found" && fail "the detected file was reported as its own copy"
grep -qi '^copy: .*other\.bin' "$found" && fail "a file of the same size with other bytes was reported"
grep -qi '^copy: .*empty\.exe' "$found" && fail "an empty file was reported"
grep -qF 'log: t: Infected file (Sys32.evil) C:\vq-drive-scan\tree\deep\a\b\copy.bin' "$found" ||
  fail "no log line for the copy"
# Wine lists a symbolic link with the reparse-point attribute (0x400).
grep -q '^copy: .*\\loop\\' "$found" && fail "the walk followed the symbolic link"
echo "symbolic link: $(grep '^entry: loop ' "$found"), not followed"
echo "PASS $name: planted copy found, nothing else reported"
