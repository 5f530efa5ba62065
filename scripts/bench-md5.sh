#!/usr/bin/env bash
# FileMd5Hex of the Windows build under Wine against md5sum, on the same
# 1 GiB file in the same run (both read it from the page cache), and the
# time one call takes on a 100 KB file. The last line is
# "md5 ratio: X": our throughput divided by md5sum's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
bench="$root/out/win64/bench_md5_file.exe"
[ -x "$bench" ] || { echo "bench-md5: $bench is missing (make win64)"; exit 1; }
data="$root/out/bench"
mkdir -p "$data"
big="$data/md5-1gib.bin"
small="$data/md5-100kb.bin"
if [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" != 1073741824 ]; then
  head -c 1073741824 /dev/urandom >"$big"
fi
[ -f "$small" ] || head -c 102400 /dev/urandom >"$small"
"$root/scripts/wine-prefix.sh"

winpath() { echo "Z:$1" | tr / '\\'; }
now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
cat "$big" >/dev/null # into the page cache for both readers

# The better of two runs each.
best_md5sum=
for _ in 1 2; do
  start=$(now)
  sum=$(md5sum "$big" | cut -d' ' -f1)
  took=$(calc "$(now) - $start")
  if [ -z "$best_md5sum" ] || [ "$(calc "$took < $best_md5sum")" = 1 ]; then best_md5sum=$took; fi
done
read -r _ ours ours_s bytes < <("$WINE_LOADER" "$bench" "$(winpath "$big")" 2 | tr -d '\r')
[ "$ours" = "$sum" ] || { echo "bench-md5: digests differ: ours $ours, md5sum $sum"; exit 1; }
read -r _ small_sum small_s small_bytes < <("$WINE_LOADER" "$bench" "$(winpath "$small")" 200 | tr -d '\r')
[ "$small_sum" = "$(md5sum "$small" | cut -d' ' -f1)" ] || { echo "bench-md5: 100 KB digests differ"; exit 1; }

mib() { calc "$1 / 1048576 / $2"; }
printf 'file of %s bytes, digest %s\n' "$bytes" "$sum"
printf 'md5sum (Linux):         %6.3f s  %7.1f MiB/s\n' "$best_md5sum" "$(mib "$bytes" "$best_md5sum")"
printf 'FileMd5Hex (Wine):      %6.3f s  %7.1f MiB/s\n' "$ours_s" "$(mib "$bytes" "$ours_s")"
printf 'FileMd5Hex, 100 KB:     %6.1f us per call  %7.1f MiB/s\n' \
  "$(calc "$small_s * 1000000")" "$(mib "$small_bytes" "$small_s")"
printf 'md5 ratio: %.2f\n' "$(calc "$best_md5sum / $ours_s")"
