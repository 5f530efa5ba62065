#!/usr/bin/env bash
# Realises every component kind natively under Wine on a virtual display and
# checks each native control against its component (ui_gallery.exe /quick).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
win="${VQ_WIN64:-$root/out/win64}"
source "$root/scripts/run-dir.sh"
vq_run_dir || { echo "FAIL ui_gallery: no run folder"; exit 1; }
source "$root/scripts/xvfb.sh"
xvfb_start || { echo "FAIL ui_gallery: no virtual display"; exit 1; }
timeout 120 "$root/scripts/wine-prefix.sh" --restart || { echo "FAIL ui_gallery: Wine did not restart"; exit 1; }
trap xvfb_stop EXIT
log="$VQ_RUN_DIR/results/ui_gallery.log"
(cd "$win" && timeout -k 5 400 "$root/scripts/wine-exec.sh" ui_gallery.exe /quick) >"$log" 2>&1
code=$?
tr -d '\r' <"$log" | grep -E "ui_gallery|FAIL" | tail -n 20
[ "$code" = 0 ] || { echo "FAIL ui_gallery: exit code $code"; exit 1; }
echo "PASS ui_gallery"
