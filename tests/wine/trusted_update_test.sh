#!/usr/bin/env bash
# Updates the publisher did not sign are refused, against the loopback update
# server: a flipped byte in the list, an increment, the whole database (each
# through vlqscan --update) and the new program (through the window), a
# missing signature, and an older database replayed after a newer one. Each
# time the installed database stays as it was, nothing downloaded is left,
# and the refusal names the file and the reason; the running program stays.
# And nothing hangs: a list that trickles for ever meets its deadline, and
# closing the main window during the start-up check ends the program.
set -u
name=trusted_update
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

work="$WINEPREFIX/drive_c/vq-signed"
prog="$work/prog"
site="$results/site"
key="$root/publisher/keys/test-update.key"
vlqdb="$root/out/native/vlqdb"
server_pid=
stop_server() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  server_pid=
}
cleanup() {
  stop_server
  finish
  rm -rf "$work"
}
trap cleanup EXIT

header() { printf '%-33s' "$1"; }
filler='[Win32Root]\vqfiller-cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.exe'
installed=$(header "12 December 2026, Upd 12")
newest=$(header "13 December 2026, Upd 15")
version='Velqora Pro v7 - SE (Build date: 20.10.2011)'
text() {
  local file=$1 head=$2
  shift 2
  { printf '%s\r\n' "$head"; printf '%s\r\n' "$@" "$filler" _end; } >"$file"
}
# The program folder with the installed database; the site with the
# increments 13 to 15, the whole database and a list whose line 6 is BASE,
# all signed.
prepare() { # BASE
  stop_server
  rm -rf "$work" "$site" "$results/requests.log"
  mkdir -p "$prog" "$site/updr2/upd"
  cp "$build/velqora.exe" "$build/vlqscan.exe" "$build/RegBase.rgk" "$prog/" || fail "no programs in $build"
  text "$results/installed.txt" "$installed" '[Start]' '[Trojan.Installed]:vq-installed.exe'
  "$vlqdb" pack-db "$results/installed.txt" "$prog/files.dat" >/dev/null || fail "vlqdb pack-db"
  cp "$prog/files.dat" "$results/installed.dat"
  for n in 13 14 15; do
    text "$results/part$n.txt" "$(header "13 December 2026, Upd $n")" "[Trojan.Part$n]:part$n.exe"
    "$vlqdb" pack-update "$results/part$n.txt" "$site/updr2/upd/$n.htm" >/dev/null 2>&1 || fail "vlqdb pack-update"
  done
  text "$results/whole.txt" "$newest" '[Start]' '[Trojan.Whole]:vq-whole.exe'
  "$vlqdb" pack-db "$results/whole.txt" "$site/updr2/files2.htm" >/dev/null || fail "vlqdb pack-db whole"
  printf 'Velqora Pro\r\n%s\r\n%s\r\n\r\n0\r\n%s\r\n' "$newest" "$version" "$1" >"$site/updr2/list.htm"
  "$vlqdb" sign-tree --key "$key" "$site" >/dev/null || fail "vlqdb sign-tree"
}
start_server() {
  rm -f "$results/port"
  python3 "$root/publisher/update_server.py" --root "$site" --port-file "$results/port" \
    --log "$results/requests.log" >>"$results/server.txt" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$results/port" ] && break; sleep 0.1; done
  [ -s "$results/port" ] || fail "the update server did not start"
  export VELQORA_UPDATE_SERVER="127.0.0.1:$(cat "$results/port")"
}
flip_byte() { # FILE: the middle byte changes after signing
  python3 - "$1" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x01
open(sys.argv[1], "wb").write(data)
PY
}
update() { # runs vlqscan --update; sets code, out, err
  start_server
  (cd "$prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-signed\prog\vlqscan.exe' --update \
    >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
  code=$?
  stop_server
  out=$(tr -d '\r' <"$results/vlqscan.raw")
  err=$(tr -d '\r' <"$results/vlqscan.stderr")
}
refused() { # NAME REASON: vlqscan said so, and nothing changed
  [ "$code" = 2 ] || fail "$1: vlqscan --update ended with $code: $out / $err"
  grep -qF "The update was refused: the file $1 is not signed by the publisher: $2." "$results/vlqscan.stderr" ||
    fail "$1: vlqscan said: $err"
  cmp -s "$prog/files.dat" "$results/installed.dat" || fail "$1: files.dat changed"
  for left in list.htm list.htm.sig Upd.dat Upd.dat.sig filess.dat filess.dat.sig; do
    [ -e "$prog/$left" ] && fail "$1: $left was left behind"
  done
  return 0
}

# --- A flipped byte in the list, an increment, the whole database ----------
differs="the file differs from what the publisher signed"
for case in "10 updr2/list.htm" "10 updr2/upd/14.htm" "ten updr2/files2.htm"; do
  prepare "${case%% *}"
  file=${case#* }
  flip_byte "$site/$file"
  update
  refused "$file" "$differs"
  # Nothing after the refused file was asked for.
  tail -1 "$results/requests.log" | grep -qF "/$file.sig" || fail "$file: asked after it: $(tail -1 "$results/requests.log")"
done
echo "flipped bytes: the list, increment 14 and the whole database refused, files.dat unchanged"

# --- A missing signature ----------------------------------------------------------
prepare 10
rm "$site/updr2/list.htm.sig"
update
refused updr2/list.htm "the signature is missing"
echo "a missing signature: the list refused"

# --- A replay: the older database after a newer one -------------------------------
# The newer set, signed at the start of 13 December 2026, is installed; then
# a fresh list offers the older database, signed a day before.
prepare ten
"$vlqdb" sign-tree --key "$key" --time 1796947200 "$site" >/dev/null || fail "vlqdb sign-tree --time"
update
[ "$code" = 0 ] || fail "the signed set: vlqscan --update ended with $code: $out / $err"
[ "$out" = "database updated: $(echo $newest)" ] || fail "the signed set: vlqscan printed: $out"
cp "$prog/files.dat" "$results/newest.dat"
text "$results/older.txt" "$(header "12 December 2026, Upd 14")" '[Start]' '[Trojan.Older]:vq-older.exe'
"$vlqdb" pack-db "$results/older.txt" "$site/updr2/files2.htm" >/dev/null || fail "vlqdb pack-db older"
"$vlqdb" sign --key "$key" --time 1796860800 "$site/updr2/files2.htm" >/dev/null || fail "vlqdb sign older"
printf 'Velqora Pro\r\n%s\r\n%s\r\n\r\n0\r\nten\r\n' "$(header "12 December 2026, Upd 14")" "$version" >"$site/updr2/list.htm"
"$vlqdb" sign --key "$key" --time 1797033600 "$site/updr2/list.htm" >/dev/null || fail "vlqdb sign list"
cp "$results/newest.dat" "$results/installed.dat"
update
refused updr2/files2.htm "the signature is older than one already accepted (a replay)"
echo "a replay: the older database refused after the newer one, which stays"

# --- The new program: unsigned, and a flipped byte --------------------------------
main="Velqora Pro - SE"
for spoil in unsigned flipped; do
  prepare 10
  { cat "$build/velqora.exe"; printf 'VQ-NEW-BUILD-MARK'; } >"$site/updr2/vlqxt.htm"
  printf 'Velqora Pro\r\n%s\r\nVelqora Pro v8\r\n\r\n0\r\n10\r\n' "$installed" >"$site/updr2/list.htm"
  "$vlqdb" sign-tree --key "$key" "$site" >/dev/null || fail "vlqdb sign-tree"
  if [ "$spoil" = unsigned ]; then
    rm "$site/updr2/vlqxt.htm.sig"
    reason="the signature is missing"
  else
    flip_byte "$site/updr2/vlqxt.htm"
    reason=$differs
  fi
  cp "$prog/velqora.exe" "$results/program-before.exe"
  start_server
  start_main "$prog" "$main" || fail "$spoil: no main window within 120 s"
  wait_window "Information" || fail "$spoil: no upgrade offer at start-up"
  click_to_close "Information" "Yes" || fail "$spoil: could not accept the upgrade"
  wait_window "Error" || fail "$spoil: no refusal of the new program"
  wait_text "Error" "The update was refused: the file updr2/vlqxt.htm is not signed by the publisher: $reason." ||
    fail "$spoil: the box said: $(cat "$results/texts.txt")"
  if [ "$spoil" = unsigned ]; then
    # The refusal alone: the start-up offer's action dialog may stand beside it.
    sleep 0.5
    timeout 30 import -window "$(window_ids "Error" | head -1)" "$shot" || fail "screenshot failed"
  fi
  click_to_close "Error" "OK" || fail "$spoil: could not close the refusal"
  kill -0 "$pid" 2>/dev/null || fail "$spoil: the program ended after the refusal"
  window_shown "$main" || fail "$spoil: the main window went"
  cmp -s "$prog/velqora.exe" "$results/program-before.exe" || fail "$spoil: velqora.exe changed"
  [ -e "$prog/vlqxt.exe" ] && fail "$spoil: vlqxt.exe was left behind"
  # The start-up offer brings the action dialog a second later.
  if wait_until 5 window_shown "Select your action"; then
    click_to_close "Select your action" "Close action window" || fail "$spoil: could not close the action dialog"
  fi
  helper close_window.exe "$main"
  wait_exit || fail "$spoil: the program did not end"
  [ "$code" = 0 ] || fail "$spoil: the program ended with $code"
  stop_server
  echo "new program $spoil: refused, the running program kept"
done
echo "screenshot: $shot"

# --- Nothing hangs -------------------------------------------------------------------
# A list that never ends, a kilobyte a second: each read comes in time, the
# list's deadline (30 s) ends the check.
prepare 10
start_server_with() { # FAULT: the server with one fault
  rm -f "$results/port"
  python3 "$root/publisher/update_server.py" --root "$site" --port-file "$results/port" \
    --log "$results/requests.log" --fault "$1" >>"$results/server.txt" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$results/port" ] && break; sleep 0.1; done
  [ -s "$results/port" ] || fail "the update server did not start"
  export VELQORA_UPDATE_SERVER="127.0.0.1:$(cat "$results/port")"
}
start_server_with /updr2/list.htm=endless,slow=1000
started=$SECONDS
(cd "$prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-signed\prog\vlqscan.exe' --update \
  >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
code=$?
took=$((SECONDS - started))
stop_server
[ "$code" = 2 ] || fail "a trickling list: vlqscan --update ended with $code"
grep -qF 'no valid answer from the update server' "$results/vlqscan.stderr" ||
  fail "a trickling list: vlqscan said: $(tr -d '\r' <"$results/vlqscan.stderr")"
[ "$took" -ge 28 ] && [ "$took" -le 90 ] || fail "a trickling list: vlqscan took $took s, not about 30"
cmp -s "$prog/files.dat" "$results/installed.dat" || fail "a trickling list: files.dat changed"
echo "a list that trickles for ever: the check ended after $took s"

# The window closed while the start-up check waits on a slow list: the
# program ends at once (a box left waiting would keep it running).
prepare 10
start_server_with /updr2/list.htm=endless,slow=1000
start_main "$prog" "$main" || fail "no main window within 120 s"
# Closed once the list is arriving: its file is there (the server logs a
# request only when its reply ends).
wait_until 60 test -e "$prog/list.htm" || fail "the start-up check did not start"
helper close_window.exe "$main" || fail "could not ask the main window to close"
closed_at=$SECONDS
wait_exit || fail "the program did not end within 30 s after its window closed during the check"
[ "$code" = 0 ] || fail "closed during the check: the program ended with $code"
stop_server
echo "closed during the start-up check: the program ended $((SECONDS - closed_at)) s later"
echo "PASS $name: unsigned, changed and replayed update files are refused and nothing changes; nothing hangs"
