#!/usr/bin/env bash
# The shipped German translation applied through the registry value at
# start-up: the main window shows German captions (screenshot of the main
# window), the About page's "Sprache" (a named line after the messages) opens
# the Select language window, which lists German.vlng and shows its German
# texts (screenshot).
set -u
name=language
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-language"
key='HKCU\Software\Orvandel Solutions\Velqora Pro v4\Options'
reg() { timeout 60 "$root/scripts/wine-exec.sh" reg "$@" >/dev/null 2>&1; }
cleanup() {
  reg delete "$key" /v Language /f
  rm -rf "$work"
  finish
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/Languages"
cp "$build/velqora.exe" "$build/files.dat" "$build/RegBase.rgk" "$work/" || fail "no program in $build"
cp "$build/Languages/German.vlng" "$work/Languages/" || fail "no Languages/German.vlng in $build"
reg add "$key" /v Language /t REG_SZ /d German.vlng /f || fail "could not store the language"

main="Velqora Pro - SE"
start_main "$work" "$main" || fail "no main window within 120 s"
wait_text "$main" ": Nach Viren suchen" # the checks below say what is missing
# The texts are ANSI (code page 1252); the checks use plain ASCII captions.
helper window_texts.exe "$main" texts.raw || fail "could not read the main window"
tr -d '\r' <"$results/texts.raw" | iconv -f CP1252 -t UTF-8 >"$results/texts.txt"
for caption in 'Nach Viren suchen' 'Aktualisieren' 'Task-Manager' 'Fehler melden' 'Virus melden'; do
  grep -qF ": $caption" "$results/texts.txt" || fail "no German caption '$caption' on the main window"
done
grep -qF ': Scan for viruses' "$results/texts.txt" && fail "the English caption is still shown"
timeout 30 import -window root "$shot" || fail "screenshot failed"

# The language window from the About page ("Info").
click_when_shown "$main" "Info" || fail "no 'Info' (About) button"
click_when_shown "$main" "Sprache" || fail "no 'Sprache' button on the About page"
wait_window "Select language" || fail "no Select language window"
wait_text "Select language" "line 0: "
helper window_texts.exe "Select language" lang.raw || fail "could not read the language window"
tr -d '\r' <"$results/lang.raw" | iconv -f CP1252 -t UTF-8 >"$results/lang.txt"
grep -qF 'line 0: German.vlng' "$results/lang.txt" || fail "German.vlng is not listed: $(cat "$results/lang.txt")"
grep -qF ': Standardsprache speichern' "$results/lang.txt" || fail "the language window is not German"
# The label this program added takes its text from a named line after the messages.
grep -qF ': Sprachdateien:' "$results/lang.txt" || fail "the added label is not German: $(cat "$results/lang.txt")"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/language_window.png" || fail "screenshot failed"
helper close_window.exe "Select language" || fail "could not close the language window"
wait_gone "Select language" || fail "the language window did not close"
helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
echo "screenshot: $shot"
echo "PASS $name: the stored German translation shows on the main window and the language window"
