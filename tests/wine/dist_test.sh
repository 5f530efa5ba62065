#!/usr/bin/env bash
# The shipped zips hold the program and its data and nothing of the tests; the
# win64 one, unpacked into a fresh folder, runs: its main window comes up with
# the database loaded, closes, and the program exits with code 0.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
dist="${VQ_DIST:-$root/out/dist}"
build="${VQ_WIN64:-$root/out/win64}"
source "$root/scripts/run-dir.sh"
vq_run_dir || { echo "FAIL dist: no run folder"; exit 1; }

failures=0
fail() { echo "FAIL dist: $*"; failures=$((failures + 1)); }

# The shipped set: the programs that are built, the data, the language folder.
expected=(files.dat RegBase.rgk Languages velqora.exe vlqdb.exe)
[ -e "$build/vlqscan.exe" ] && expected+=(vlqscan.exe)
for lang in "$build"/Languages/*.vlng; do
  [ -e "$lang" ] && expected+=("Languages/$(basename "$lang")")
done
want=$(printf '%s\n' "${expected[@]}" | sort)

for arch in win32 win64; do
  zip="$dist/$arch.zip"
  [ -s "$zip" ] || { fail "no $zip (make dist)"; continue; }
  unpacked=$(mktemp -d "$VQ_RUN_DIR/tmp/dist-$arch.XXXX")
  (cd "$unpacked" && timeout 60 cmake -E tar xf "$zip") || { fail "$zip does not unpack"; continue; }
  got=$(cd "$unpacked" && find . -mindepth 1 | sed 's|^\./||' | sort)
  if [ "$got" = "$want" ]; then
    echo "PASS dist: $arch.zip holds exactly: $(tr '\n' ' ' <<<"$want")"
  else
    fail "$arch.zip holds: $(tr '\n' ' ' <<<"$got"); expected: $(tr '\n' ' ' <<<"$want")"
  fi
  [ "$arch" = win64 ] && program="$unpacked"
done

if [ -n "${program:-}" ]; then
  bash "$root/tests/wine/window_test.sh" "$program" dist-window || failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
