#!/usr/bin/env bash
# The Windows vlqdb must produce the same bytes as the native one: packing,
# unpacking, merging and parsing the shipped database, and refusing the same
# malformed inputs. One line per check; exit 0 when all pass.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
native="${VQ_NATIVE:-$root/out/native}/vlqdb"
windows="${VQ_WIN64:-$root/out/win64}/vlqdb.exe"
source_text="$root/data/files.txt"
shipped="${VQ_WIN64:-$root/out/win64}/files.dat"

work=$(mktemp -d "${TMPDIR:-/tmp}/vlqdb-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/n" "$work/w"

failures=0
pass() { echo "PASS vlqdb: $*"; }
fail() { echo "FAIL vlqdb: $*"; failures=$((failures + 1)); }

for tool in "$native" "$windows"; do
  [ -e "$tool" ] || { echo "FAIL vlqdb: missing $tool"; exit 1; }
done
[ -e "$source_text" ] || { echo "FAIL vlqdb: missing $source_text"; exit 1; }

# Both tools run in their own folder on relative names, so the Windows one
# never has to translate a Unix path. The native run's exit code and stderr
# land in rc-n / err-n, the Windows run's in rc-w / err-w.
# A run that hangs ends with code 124 after a minute.
run_native() { (cd "$work/n" && timeout -k 5 60 "$native" "$@" >out.txt 2>err.txt; echo $? >rc.txt); }
run_windows() {
  (cd "$work/w" && timeout -k 5 60 "$root/scripts/wine-exec.sh" "$windows" "$@" >out.txt 2>err.txt; echo $? >rc.txt)
}
run_both() { run_native "$@"; run_windows "$@"; }
rc_of() { cat "$work/$1/rc.txt"; }

# same_file NAME CHECK: the file NAME made by both tools is byte-identical.
same_file() {
  local name=$1 check=$2
  if [ "$(rc_of n)" != 0 ] || [ "$(rc_of w)" != 0 ]; then
    fail "$check: exit codes native $(rc_of n), windows $(rc_of w): $(head -c 300 "$work/w/err.txt")"
  elif [ ! -s "$work/n/$name" ] || [ ! -s "$work/w/$name" ]; then
    fail "$check: $name missing or empty"
  elif cmp -s "$work/n/$name" "$work/w/$name"; then
    pass "$check ($(stat -c %s "$work/n/$name") bytes identical)"
  else
    fail "$check: $name differs ($(cmp "$work/n/$name" "$work/w/$name" 2>&1 | head -n 1))"
  fi
}

# Inputs, the same in both folders.
cp "$source_text" "$work/n/files.txt"
{
  printf '%-33s\r\n' "12 December 2026 19:00 UTC, Upd 2"
  printf '[System32Root]\r\n[Trojan.Wineupd]:qzwineupd.exe\r\n/0/[]:qzwineupd2.exe\r\n_end\r\n'
} >"$work/n/upd2.txt"
{
  printf '%-33s\r\n' "12 December 2026 19:30 UTC, Upd 3"
  printf '[Start]\r\n[Worm.Wineupd]:%%%%AppdataFolder%%%%\\qzwine\\\\\r\n_end\r\n'
} >"$work/n/upd3.txt"
printf 'Sample language\r\nbegin():\r\nVelqora Pro - SE\r\nScan for viruses\r\nAbort\r\n-\r\n' \
  >"$work/n/lang.txt"
printf 'too short a header\r\n[A]:a.exe\r\n_end\r\n' >"$work/n/bad-header.txt"
{ printf '%-33s\r\n' "12 December 2026"; printf '[A]:a.exe\r\n'; } >"$work/n/no-end.txt"
cp "$work"/n/*.txt "$work/w/"

run_both pack-db files.txt files.dat
same_file files.dat "pack-db (compressed)"

run_both pack-db files.txt plain.dat --plain
same_file plain.dat "pack-db --plain"

run_both pack-update upd2.txt upd2.dat
same_file upd2.dat "pack-update"
run_both pack-update upd3.txt upd3.dat
same_file upd3.dat "pack-update (second)"

# Each tool decodes the other's outputs: the files are the same, so both
# sides read native-made bytes.
for name in files.dat plain.dat upd2.dat; do
  cp "$work/n/$name" "$work/w/$name"
  run_both unpack "$name" "unpacked-$name.txt"
  same_file "unpacked-$name.txt" "unpack $name"
done
if cmp -s "$work/n/unpacked-files.dat.txt" "$work/n/unpacked-plain.dat.txt"; then
  pass "compressed and plain database unpack to the same text"
else
  fail "compressed and plain database unpack to different texts"
fi

if [ -e "$shipped" ]; then
  cp "$shipped" "$work/n/shipped.dat"
  cp "$shipped" "$work/w/shipped.dat"
  run_both unpack shipped.dat shipped.txt
  same_file shipped.txt "unpack the shipped files.dat"
else
  fail "no shipped database at $shipped"
fi

cp "$work/n/upd3.dat" "$work/w/upd3.dat"
run_both merge files.dat upd2.dat upd3.dat merged.dat
same_file merged.dat "merge two updates"
run_both unpack merged.dat merged.txt
same_file merged.txt "unpack the merged database"

# Parse listings are written to a file by each tool; the console copy is
# compared too, after dropping CR, because the Windows C runtime writes LF
# to a console or pipe in text mode as CR LF.
for input in files.txt files.dat merged.dat; do
  run_both parse "$input" "parse-$input.tsv"
  same_file "parse-$input.tsv" "parse $input"
done
run_both parse files.dat
if [ "$(rc_of n)" = 0 ] && [ "$(rc_of w)" = 0 ] && [ -s "$work/n/out.txt" ] &&
  cmp -s <(tr -d '\r' <"$work/n/out.txt") <(tr -d '\r' <"$work/w/out.txt"); then
  pass "parse to the console (CR dropped)"
else
  fail "parse to the console differs or failed"
fi

run_both pack-lang lang.txt lang.vlng
same_file lang.vlng "pack-lang"
run_both unpack lang.vlng lang-back.txt
same_file lang-back.txt "unpack a language file"

# Malformed inputs: both refuse with the same non-zero code and a message.
for args in "pack-db bad-header.txt x.dat" "pack-db no-end.txt x.dat" \
  "pack-update bad-header.txt x.dat" "merge files.dat bad-header.txt x.dat" \
  "unpack missing.dat x.txt" "unpack files.txt x.txt" "parse missing.dat" "no-such-command"; do
  # shellcheck disable=SC2086
  run_both $args
  if [ "$(rc_of n)" != 0 ] && [ "$(rc_of n)" = "$(rc_of w)" ] && [ -s "$work/n/err.txt" ] &&
    [ -s "$work/w/err.txt" ] && [ ! -e "$work/w/x.dat" ] && [ ! -e "$work/w/x.txt" ]; then
    pass "refuses '$args' (exit $(rc_of n))"
  else
    fail "'$args': exit codes native $(rc_of n), windows $(rc_of w)"
  fi
done

[ "$failures" -eq 0 ]
