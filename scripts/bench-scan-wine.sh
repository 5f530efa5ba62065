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
# The files are made here, not by the program: under Wine each new name
# costs a search of its folder, and the folders grow to 50 000 names.
made="$WINEPREFIX/drive_c/vq-bench/files-made"
if [ ! -f "$made" ]; then
  (cd "$build" && "$WINE_LOADER" bench_scan_wine.exe --list) | sed 's/\r$//' |
    python3 -c '
import os, sys
drive = sys.argv[1]
for path in sys.stdin.read().split("\n"):
    if not path.startswith("C:\\"):
        continue
    local = os.path.join(drive, *path[3:].split("\\"))
    os.makedirs(os.path.dirname(local), exist_ok=True)
    if not os.path.exists(local):
        with open(local, "wb") as f:
            f.write(("content of " + path).encode("cp1252"))
' "$WINEPREFIX/drive_c" && touch "$made"
fi
cd "$build" && timeout -k 5 3000 "$WINE_LOADER" bench_scan_wine.exe 'C:\vq-bench\idle_process.exe' "$@" |
  sed -u 's/\r$//'
