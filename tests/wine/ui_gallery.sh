#!/usr/bin/env bash
# Realises every component kind natively under Wine on a virtual display and
# checks each native control against its component (ui_gallery.exe /quick).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
win="${VQ_WIN64:-$root/out/win64}"
source "$root/scripts/xvfb.sh"
xvfb_start || { echo "FAIL ui_gallery: no virtual display"; exit 1; }
trap xvfb_stop EXIT
log="$root/out/test-results/ui_gallery.log"
mkdir -p "$(dirname "$log")"
(cd "$win" && timeout 180 "$root/scripts/wine-exec.sh" ui_gallery.exe /quick) >"$log" 2>&1
code=$?
tr -d '\r' <"$log" | grep -E "ui_gallery|FAIL" | tail -n 20
[ "$code" = 0 ] || { echo "FAIL ui_gallery: exit code $code"; exit 1; }
echo "PASS ui_gallery"
