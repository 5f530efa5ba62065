#!/usr/bin/env bash
# The quick scan on a real Wine prefix (bench/win32/bench_scan_wine.cpp): the
# prefix gets 100 000 files under C:\vq-bench (kept for the next run), 150
# running copies of idle_process.exe and 300 Run values (both removed at the
# end). The last line is "scan/floor ratio: X". Arguments, when given, are
# the database sizes in lines (10000 100000 by default).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/out/win64"
source "$root/scripts/wine-env.sh"
for program in bench_scan_wine.exe idle_process.exe; do
  [ -f "$build/$program" ] || { echo "bench-scan-wine: $build/$program is missing (make win64)"; exit 1; }
done
timeout 300 "$root/scripts/wine-prefix.sh" >/dev/null || { echo "bench-scan-wine: no Wine prefix"; exit 1; }
mkdir -p "$WINEPREFIX/drive_c/vq-bench"
cp "$build/idle_process.exe" "$WINEPREFIX/drive_c/vq-bench/idle_process.exe"
cd "$build" && timeout -k 5 3000 "$WINE_LOADER" bench_scan_wine.exe 'C:\vq-bench\idle_process.exe' "$@" |
  sed -u 's/\r$//'
