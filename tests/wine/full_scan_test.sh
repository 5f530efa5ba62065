#!/usr/bin/env bash
# The full-scan dialog from the results page: a quick scan finds a planted
# file, "Full scan" opens the dialog with the fixed drives ticked (a
# screenshot of it), "Abort" asks whether to give up and then whether to
# clean (Yes, No: the results stay), and "Full scan" then "Scan" walks the
# drives and lists the copy of the planted file kept in another folder.
# Drive Z: maps the whole Linux file system; it is taken out of the prefix
# while the check runs and put back afterwards.
set -u
name=full_scan
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-full"
z="$WINEPREFIX/dosdevices/z:"
hidden="$WINEPREFIX/dosdevices/vq-hidden-z"
restore() {
  finish
  timeout 60 "$root/scripts/wine-prefix.sh" --stop >/dev/null 2>&1
  [ -L "$hidden" ] && mv "$hidden" "$z"
  rm -rf "$work"
  timeout 60 "$root/scripts/wine-prefix.sh" >/dev/null 2>&1
}
trap restore EXIT

rm -rf "$work"
mkdir -p "$work/prog" "$work/bad" "$work/elsewhere/deep"
printf 'MZ planted for the full scan check\n' >"$work/bad/vqfullbad.exe"
cp "$work/bad/vqfullbad.exe" "$work/elsewhere/deep/kept.bin"
printf 'MZ planted for the full scan checX\n' >"$work/elsewhere/other.bin"
cat >"$results/db.txt" <<'DB'
12 December 2026 23:30 UTC, Upd 1
[Trojan.FullBad]:C:\vq-full\bad\vqfullbad.exe
_end
DB
"$root/out/native/vlqdb" pack-db "$results/db.txt" "$work/prog/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$build/velqora.exe" "$build/RegBase.rgk" "$work/prog/" || fail "no programs in $build"

# Drives are read when Wine starts: stop it, take Z: out, start it again.
timeout 60 "$root/scripts/wine-prefix.sh" --stop
[ -L "$z" ] && mv "$z" "$hidden"
timeout 60 "$root/scripts/wine-prefix.sh" || fail "Wine did not start again"

texts() { # WINDOW: its texts in $results/texts.txt
  helper window_texts.exe "$1" texts.raw || return 1
  tr -d '\r' <"$results/texts.raw" >"$results/texts.txt"
}
wait_status() { # TEXT: panel 0 of the main window shows it within 10 s
  for _ in $(seq 1 20); do
    texts "$main" && grep -qF "status 0: $1" "$results/texts.txt" && return 0
    sleep 0.5
  done
  return 1
}

main="Velqora Pro - SE"
dialog="Full scan process!"
start_main "$work/prog" "$main" || fail "no main window within 120 s"
sleep 1
helper click_button.exe "$main" "Scan for viruses" || fail "no 'Scan for viruses' button"
wait_window "Question" || fail "no question before the scan"
click_when_shown "Question" "Yes" || fail "could not answer Yes"
wait_window "Alert" || fail "no alert box after the scan"
click_when_shown "Alert" "OK" || fail "could not close the alert box"
wait_status "Scan process finished." || fail "the quick scan did not finish"

click_when_shown "$main" "Full scan" || fail "no 'Full scan' on the results page after alerts"
wait_window "$dialog" || fail "the full-scan dialog did not open"
sleep 1
timeout 30 import -window root "$shot" || fail "screenshot failed"
texts "$dialog" || fail "no texts of the dialog"
cp "$results/texts.txt" "$results/dialog-texts.txt"
grep -qxF 'line 0: C:\' "$results/texts.txt" || fail "drive C: is not listed: $(grep '^line' "$results/texts.txt")"
grep -q '^line .*Z:' "$results/texts.txt" && fail "drive Z: is listed"
grep -qF 'Scan drives C:\;' "$results/texts.txt" || fail "the label does not name the drives"

helper click_button.exe "$dialog" "Abort" || fail "no 'Abort' on the dialog"
wait_window "Velqora Pro Scan alert" || fail "no question after Abort"
click_when_shown "Velqora Pro Scan alert" "Yes" || fail "could not give the full scan up"
wait_window "Question" || fail "no question whether to clean"
click_when_shown "Question" "No" || fail "could not answer No"
wait_status "Scan process finished." || fail "the results page did not return to its ended state"
texts "$main"
grep -qxF 'line 0: Infected with Trojan.FullBad' "$results/texts.txt" || fail "the alert line went"

click_when_shown "$main" "Full scan" || fail "no 'Full scan' after giving up"
wait_window "$dialog" || fail "the full-scan dialog did not open again"
click_when_shown "$dialog" "Scan" || fail "no 'Scan' on the dialog"
start=$SECONDS
found=0
for _ in $(seq 1 400); do
  xwininfo -root -tree 2>/dev/null | grep -qF '"Alert"' && { found=1; break; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
[ "$found" = 1 ] || fail "the drive scan did not end within 400 s"
echo "drive scan: $((SECONDS - start)) s"
# The planted file and its one copy; the file of the same size with other
# bytes is no copy. (The log memo's text cannot be read from another process
# under Wine; the box counts the alerts.)
texts "Alert"
grep -qF 'You have 2 dangerous files' "$results/texts.txt" || fail "drive scan box: $(grep Static "$results/texts.txt")"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/full_scan_found.png"
click_when_shown "Alert" "OK" || fail "could not close the drive scan's alert box"
wait_status "Scan process finished." || fail "the drive scan did not finish"
texts "$main"
grep -qxF 'line 0: Infected with Trojan.FullBad' "$results/texts.txt" || fail "the alert lines changed"
grep -c '^line ' "$results/texts.txt" | grep -qx 1 || fail "a copy got a line of its own"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
echo "screenshot: $shot"
echo "PASS $name: the dialog lists drive C:, its questions answer, and the drive scan finds the copy"
