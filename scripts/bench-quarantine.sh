#!/usr/bin/env bash
# The quarantine store of the Windows build under Wine against
# `openssl enc -bf-cbc` (legacy provider) on the same 1 GiB file in the same
# run: adding it (read, code, write the coded copy) and restoring it. The
# files live in a temporary folder under out/bench, removed at the end. The
# last line is "quarantine ratio: X": our add throughput divided by
# openssl's encryption throughput.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
bench="$root/out/win64/bench_quarantine.exe"
[ -x "$bench" ] || { echo "bench-quarantine: $bench is missing (make win64)"; exit 1; }
mkdir -p "$root/out/bench"
work=$(mktemp -d "$root/out/bench/quarantine.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/restored"
big="$work/source.bin"
bytes=1073741824
head -c "$bytes" /dev/urandom >"$big"
"$root/scripts/wine-prefix.sh" >/dev/null

winpath() { echo "Z:$1" | tr / '\\'; }
now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
openssl_bf() {
  openssl enc "$1" -bf-cbc -provider legacy -provider default \
    -K 000102030405060708090a0b0c0d0e0f -iv 0001020304050607 -in "$2" -out "$3"
}
cat "$big" >/dev/null # into the page cache for both readers

# The better of two runs each way; each output is removed before the next.
best_enc=
best_dec=
for _ in 1 2; do
  start=$(now)
  openssl_bf -e "$big" "$work/openssl.enc"
  took=$(calc "$(now) - $start")
  if [ -z "$best_enc" ] || [ "$(calc "$took < $best_enc")" = 1 ]; then best_enc=$took; fi
  start=$(now)
  openssl_bf -d "$work/openssl.enc" "$work/openssl.dec"
  took=$(calc "$(now) - $start")
  if [ -z "$best_dec" ] || [ "$(calc "$took < $best_dec")" = 1 ]; then best_dec=$took; fi
  cmp -s "$big" "$work/openssl.dec" || { echo "bench-quarantine: openssl did not decode back"; exit 1; }
  rm -f "$work/openssl.enc" "$work/openssl.dec"
done

best_add=
best_restore=
for _ in 1 2; do
  read -r _ add restore size < <("$WINE_LOADER" "$bench" "$(winpath "$big")" \
    "$(winpath "$work/program")\\" "$(winpath "$work/restored")\\" | tr -d '\r')
  [ "$size" = "$bytes" ] || { echo "bench-quarantine: the store saw $size bytes"; exit 1; }
  cmp -s "$big" "$work/restored/source.bin" || { echo "bench-quarantine: the restored file differs"; exit 1; }
  rm -rf "$work/program"/* "$work/restored"/*
  if [ -z "$best_add" ] || [ "$(calc "$add < $best_add")" = 1 ]; then best_add=$add; fi
  if [ -z "$best_restore" ] || [ "$(calc "$restore < $best_restore")" = 1 ]; then best_restore=$restore; fi
done

mib() { calc "$bytes / 1048576 / $1"; }
printf 'file of %s bytes\n' "$bytes"
printf 'openssl enc -bf-cbc (Linux):  %6.3f s  %7.1f MiB/s\n' "$best_enc" "$(mib "$best_enc")"
printf 'quarantine add (Wine):       %6.3f s  %7.1f MiB/s\n' "$best_add" "$(mib "$best_add")"
printf 'openssl enc -d (Linux):      %6.3f s  %7.1f MiB/s\n' "$best_dec" "$(mib "$best_dec")"
printf 'quarantine restore (Wine):   %6.3f s  %7.1f MiB/s (decode, then copy back)\n' \
  "$best_restore" "$(mib "$best_restore")"
printf 'quarantine ratio: %.2f\n' "$(calc "$best_enc / $best_add")"
