#!/usr/bin/env bash
# The update check of the real program against the loopback update server,
# driven as a user would: "Update" with a current list (outcome 1) and with
# the server gone (outcome 3); the start-up check offering a newer database
# that is fetched by the increments 13, 14 and 15 in this order and written
# once, then the action dialog; a missing increment, after which the whole
# database is fetched; vlqscan --update, whose list's line 6 picks parts or
# the whole database; and the upgrade: the new build downloaded as
# vlqxt.exe, which replaces velqora.exe and starts it, which deletes
# vlqxt.exe.
set -u
name=update
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

# A failure keeps a picture of the screen.
fail() {
  timeout 30 import -window root "$VQ_RUN_DIR/screenshots/update_failed.png" 2>/dev/null
  echo "FAIL $name: $*"
  exit 1
}
work="$WINEPREFIX/drive_c/vq-update"
prog="$work/prog"
site="$results/site"
server_pid=
watcher=
stop_server() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  server_pid=
}
cleanup() {
  stop_server
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
  finish
  rm -rf "$work"
}
trap cleanup EXIT

vlqdb="$root/out/native/vlqdb"
header() { printf '%-33s' "$1"; } # the database's header is 33 characters
filler='[Win32Root]\vqfiller-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.exe'
installed=$(header "12 December 2026, Upd 12")
newest=$(header "13 December 2026, Upd 15")
version='Velqora Pro v7 - SE (Build date: 20.10.2011)'

# text FILE HEADER LINE...: a database or update source
text() {
  local file=$1 head=$2
  shift 2
  { printf '%s\r\n' "$head"; printf '%s\r\n' "$@" "$filler" _end; } >"$file"
}
prepare() { # the program folder with the installed database, and the site
  rm -rf "$work" "$site" "$results/requests.log" "$results/uploads"
  mkdir -p "$prog" "$site/updr2/upd"
  cp "$build/velqora.exe" "$build/RegBase.rgk" "$prog/" || fail "no programs in $build"
  text "$results/installed.txt" "$installed" '[Start]' '[Trojan.Installed]:vq-not-installed.exe'
  "$vlqdb" pack-db "$results/installed.txt" "$prog/files.dat" >/dev/null || fail "vlqdb pack-db"
  for n in 13 14 15; do
    text "$results/part$n.txt" "$(header "13 December 2026, Upd $n")" "[Trojan.Part$n]:part$n.exe"
    "$vlqdb" pack-update "$results/part$n.txt" "$site/updr2/upd/$n.htm" >/dev/null 2>>"$results/vlqdb.txt" ||
      fail "vlqdb pack-update"
  done
  text "$results/whole.txt" "$newest" '[Start]' '[Trojan.Whole]:vq-not-whole.exe'
  "$vlqdb" pack-db "$results/whole.txt" "$site/updr2/files2.htm" >/dev/null || fail "vlqdb pack-db whole"
}
sign_site() { "$vlqdb" sign-tree --key "$root/publisher/keys/test-update.key" "$site" >/dev/null || fail "vlqdb sign-tree"; }
list() { # LINE2 LINE3 LINE6 [LINE5]: the update list, and the site signed
  printf 'Velqora Pro\r\n%s\r\n%s\r\n\r\n%s\r\n%s\r\n' "$1" "$2" "${4:-0}" "$3" >"$site/updr2/list.htm"
  sign_site
}
start_server() { # FAULT...
  local faults=()
  for f in "$@"; do faults+=(--fault "$f"); done
  rm -f "$results/port"
  python3 "$root/publisher/update_server.py" --root "$site" --port-file "$results/port" \
    --log "$results/requests.log" --uploads "$results/uploads" "${faults[@]}" \
    >>"$results/server.txt" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$results/port" ] && break; sleep 0.1; done
  [ -s "$results/port" ] || fail "the update server did not start"
  export VELQORA_UPDATE_SERVER="127.0.0.1:$(cat "$results/port")"
}
requests() { awk '{print $2}' "$results/requests.log" 2>/dev/null | tr '\n' ' '; }
texts() {
  helper window_texts.exe "$1" texts.raw || return 1
  tr -d '\r' <"$results/texts.raw" >"$results/texts.txt"
}
# watch_deletion FILE: notes in the background (pid in `watcher`, for up to
# 120 s) when FILE is deleted. Each update check ends by deleting the list it
# fetched, and an offer waits for its answer before that: `wait "$watcher"`
# returns once a check has ended.
watch_deletion() {
  rm -f "$results/watch.ready"
  python3 - "$1" "$results/watch.ready" <<'PY' &
import ctypes, os, select, struct, sys, time
folder, name = os.path.split(sys.argv[1])
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
IN_DELETE, IN_MOVED_FROM = 0x200, 0x40
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_DELETE | IN_MOVED_FROM) < 0:
    sys.exit(2)
open(sys.argv[2], "w").close()
end = time.monotonic() + 120
while end > time.monotonic():
    if not select.select([fd], [], [], end - time.monotonic())[0]:
        break
    data, i = os.read(fd, 65536), 0
    while i + 16 <= len(data):
        length = struct.unpack_from("iIII", data, i)[3]
        if data[i + 16:i + 16 + length].rstrip(b"\0").decode() == name:
            sys.exit(0)
        i += 16 + length
sys.exit(1)
PY
  watcher=$!
  wait_until 30 test -f "$results/watch.ready" || fail "could not watch for $1 to be deleted"
}
check_ended() { wait "$watcher"; local rc=$?; watcher=; return $rc; }
decoded() { "$vlqdb" unpack "$prog/files.dat" "$results/decoded.txt" >/dev/null && tr -d '\r' <"$results/decoded.txt"; }
main="Velqora Pro - SE"
# Clicks a button of a shown window, then waits until that box or dialog
# went (the main window stays: its buttons switch pages or start checks).
answer() {
  if [ "$1" = "$main" ]; then click_when_shown "$1" "$2"; else click_to_close "$1" "$2"; fi
}

# --- Outcome 1 and 3 through "Update", the log upload -------------------------
prepare
list "$installed" "$version" 10 1
start_server
watch_deletion "$prog/list.htm"
start_main "$prog" "$main" || fail "no main window within 120 s"
# The start-up check: outcome 1 shows nothing (a click during it is ignored).
check_ended || { window_shown "Information" && fail "the start-up check showed a box for a current version"
  fail "the start-up check did not end within 120 s"; }
xwininfo -root -tree | grep -qF '"Information"' && fail "the start-up check showed a box for a current version"
answer "$main" "Update" || fail "no 'Update' button"
wait_window "Information" || fail "no box after Update with a current list"
texts "Information"
grep -qF 'Your version is already upgraded!' "$results/texts.txt" || fail "outcome 1 box: $(cat "$results/texts.txt")"
answer "Information" "OK" || fail "could not close the box"
# The list asked for the log: a clean scan offers to send it.
helper click_button.exe "$main" "Scan for viruses" || fail "no 'Scan for viruses' button"
wait_window "Question" || fail "no question before the scan"
answer "Question" "Yes" || fail "could not start the scan"
wait_window "Information" || fail "no clean box after the scan"
answer "Information" "OK"
wait_window "Question" || fail "no offer to send the log"
texts "Question"
grep -qF 'send us your log file' "$results/texts.txt" || fail "offer: $(cat "$results/texts.txt")"
answer "Question" "Yes" || fail "could not accept the upload"
wait_window "Information" || fail "no box after the upload"
texts "Information"
grep -qF 'Log file successfully sent, Thank you!' "$results/texts.txt" || fail "upload box: $(cat "$results/texts.txt")"
answer "Information" "OK"
python3 - "$results/uploads/1.json" "$prog/SendLog.txt" "$(whoami)" <<'PY' || fail "the stored upload differs"
import base64, json, re, sys
upload = json.load(open(sys.argv[1]))
fields = upload["fields"]
assert upload["content_type"] == "multipart/form-data; boundary=-----------------------------7cf87224d2020a", upload["content_type"]
assert re.fullmatch(r"uploads/" + re.escape(sys.argv[3]) + r"[0-9]{1,4}\.txt", fields["filename"]), fields["filename"]
log = open(sys.argv[2], "rb").read()
assert b"velqora.exe[" in log, log[:200]
assert base64.b64decode(fields["file"].replace("\r", "")) == log
PY
stop_server
answer "$main" "Back" || fail "no 'Back' on the results page"
answer "$main" "Update" || fail "no 'Update' button"
wait_window "Connection error" || fail "no 'Connection error' box without a server"
texts "Connection error"
grep -qF 'Cannot upgrade, please check your internet connection.' "$results/texts.txt" || fail "outcome 3 text"
answer "Connection error" "OK" || fail "could not close the error box"
[ "$(requests)" = "/updr2/list.htm /updr2/list.htm.sig /updr2/list.htm /updr2/list.htm.sig /uploads.php " ] ||
  fail "requests: $(requests)"
[ -f "$prog/list.htm" ] && fail "list.htm was left behind"
helper close_window.exe "$main"
wait_exit || fail "program did not end"
echo "outcomes 1 and 3: the boxes as expected; the log upload stored with its fields"

# --- Outcome 2 at start-up: increments 13, 14, 15 -----------------------------
prepare
list "$newest" "$version" 10
start_server
start_main "$prog" "$main" || fail "no main window within 120 s"
wait_window "Information" || fail "no database offer at start-up"
texts "Information"
grep -qF 'Your database is out of date' "$results/texts.txt" || fail "offer text: $(cat "$results/texts.txt")"
answer "Information" "Yes" || fail "could not accept the database update"
wait_window "Velqora Pro Info" || fail "no box after the update"
texts "Velqora Pro Info"
grep -qF "Database updated last update date is $newest" "$results/texts.txt" || fail "end box: $(cat "$results/texts.txt")"
answer "Velqora Pro Info" "OK" || fail "could not close the end box"
[ "$(requests)" = "/updr2/list.htm /updr2/list.htm.sig /updr2/upd/13.htm /updr2/upd/13.htm.sig /updr2/upd/14.htm /updr2/upd/14.htm.sig /updr2/upd/15.htm /updr2/upd/15.htm.sig " ] ||
  fail "requests: $(requests)"
decoded >"$results/after-parts.txt" || fail "files.dat does not decode"
head -1 "$results/after-parts.txt" | grep -qxF "$newest" || fail "files.dat header: $(head -1 "$results/after-parts.txt")"
for n in 13 14 15; do grep -qxF "[Trojan.Part$n]:part$n.exe" "$results/after-parts.txt" || fail "part $n not merged"; done
wait_window "Select your action" || fail "no action dialog after the start-up offer"
texts "$main"
grep -qF "status 0: Finished " "$results/texts.txt" || fail "status: $(grep '^status 0' "$results/texts.txt")"
grep -qF "Last Update: $newest" "$results/texts.txt" || fail "the new date is not shown"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/update_parts.png" || fail "screenshot failed"
answer "Select your action" "Close action window"
helper close_window.exe "$main"
wait_exit || fail "program did not end"
stop_server
echo "increments: 13, 14, 15 fetched in order and merged"

# --- A missing increment: the whole database; an upload that fails -----------
prepare
list "$newest" "$version" 10 1
start_server /updr2/upd/14.htm=status=404 /uploads.php=drop
start_program "$prog"
wait_window "Information" || fail "no database offer at start-up"
answer "Information" "Yes" || fail "could not accept the database update"
wait_window "Velqora Pro Info" || fail "no box after the whole download"
answer "Velqora Pro Info" "OK"
[ "$(requests)" = "/updr2/list.htm /updr2/list.htm.sig /updr2/upd/13.htm /updr2/upd/13.htm.sig /updr2/upd/14.htm /updr2/files2.htm /updr2/files2.htm.sig " ] ||
  fail "requests: $(requests)"
decoded >"$results/after-whole.txt" || fail "files.dat does not decode"
grep -qxF '[Trojan.Whole]:vq-not-whole.exe' "$results/after-whole.txt" || fail "the whole database is not installed"
grep -qF 'Trojan.Part13' "$results/after-whole.txt" && fail "a part stayed in the whole database"
[ -f "$prog/filess.dat" ] && fail "filess.dat was left behind"
wait_window "Select your action" && answer "Select your action" "Close action window"
clean_scan_offer() { # BUTTON ANSWER: a clean scan, then the answer to the log offer
  click_when_shown "$main" "$1" || fail "no '$1' button"
  wait_window "Question" || fail "no question before the scan"
  answer "Question" "Yes" || fail "could not start the scan"
  wait_window "Information" || fail "no clean box after the scan"
  answer "Information" "OK"
  wait_window "Question" || fail "no offer to send the log"
  answer "Question" "$2" || fail "could not answer the offer"
}
clean_scan_offer "Scan for viruses" Yes
wait_window "Error" || fail "no error box when the upload failed"
texts "Error"
grep -qF 'Cannot send log file!' "$results/texts.txt" || fail "error box: $(cat "$results/texts.txt")"
answer "Error" "OK"
# The wish stays: the next clean scan offers again.
clean_scan_offer "Quick scan" No
helper close_window.exe "$main"
wait_exit || fail "program did not end"
stop_server
echo "a failed part: the whole database fetched and installed; a failed upload kept the offer"

# --- vlqscan --update: the same check without a window --------------------------
# Line 6 decides: a base at or below the installed number fetches the parts,
# one above it or one that is no number fetches the whole database.
for case in "10 /updr2/list.htm /updr2/list.htm.sig /updr2/upd/13.htm /updr2/upd/13.htm.sig /updr2/upd/14.htm /updr2/upd/14.htm.sig /updr2/upd/15.htm /updr2/upd/15.htm.sig " \
  "13 /updr2/list.htm /updr2/list.htm.sig /updr2/files2.htm /updr2/files2.htm.sig " \
  "ten /updr2/list.htm /updr2/list.htm.sig /updr2/files2.htm /updr2/files2.htm.sig "; do
  base=${case%% *}
  expected=${case#* }
  prepare
  cp "$build/vlqscan.exe" "$prog/" || fail "no vlqscan.exe in $build"
  list "$newest" "$version" "$base"
  start_server
  (cd "$prog" && timeout -k 5 300 "$root/scripts/wine-exec.sh" 'C:\vq-update\prog\vlqscan.exe' --update \
    >"$results/vlqscan-update.raw" 2>"$results/vlqscan-update.stderr" </dev/null)
  code=$?
  stop_server
  [ "$code" = 0 ] || fail "vlqscan --update (line 6 '$base') ended with $code: $(cat "$results/vlqscan-update.stderr")"
  out=$(tr -d '\r' <"$results/vlqscan-update.raw")
  [ "$out" = "database updated: $(echo $newest)" ] || fail "vlqscan --update (line 6 '$base') printed: $out"
  [ "$(requests)" = "$expected" ] || fail "line 6 '$base': requests: $(requests)"
  decoded >"$results/after-vlqscan.txt" || fail "files.dat does not decode"
  head -1 "$results/after-vlqscan.txt" | grep -qxF "$newest" || fail "line 6 '$base': files.dat header"
  if [ "$base" = 10 ]; then
    grep -qxF '[Trojan.Part15]:part15.exe' "$results/after-vlqscan.txt" || fail "part 15 not merged by vlqscan"
  else
    grep -qxF '[Trojan.Whole]:vq-not-whole.exe' "$results/after-vlqscan.txt" || fail "line 6 '$base': not the whole database"
  fi
done
echo "vlqscan --update: parts for base 10, the whole database for bases 13 and 'ten'"

# --- The upgrade cycle --------------------------------------------------------
prepare
{ cat "$build/velqora.exe"; printf 'VQ-NEW-BUILD-MARK'; } >"$site/updr2/vlqxt.htm"
list "$installed" 'Velqora Pro v8' 10
start_server
start_program "$prog"
wait_window "Information" || fail "no upgrade offer at start-up"
texts "Information"
grep -qF 'Your program version is out of date' "$results/texts.txt" || fail "offer text: $(cat "$results/texts.txt")"
answer "Information" "Yes" || fail "could not accept the upgrade"
wait_window "Finished" || fail "the new build did not arrive"
# The new program checks at start-up too; it is closed once that is done.
watch_deletion "$prog/list.htm"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/update_upgrade.png"
# The new program must find its version current.
list "$installed" "$version" 10
answer "Finished" "OK" || fail "could not close the upgraded box"
wait_exit || fail "the old program did not end after starting the upgrader"
[ "$code" = 1 ] || fail "the old program ended with $code, expected 1"
for _ in $(seq 1 150); do tail -c 17 "$prog/velqora.exe" | grep -q VQ-NEW-BUILD-MARK && break; sleep 0.2; done
tail -c 17 "$prog/velqora.exe" | grep -q VQ-NEW-BUILD-MARK || fail "velqora.exe was not replaced"
# Started by the upgrader, not by this script: wait for its window alone.
shown=0
for _ in $(seq 1 300); do
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$main\"" && { shown=1; break; }
  sleep 0.2
done
[ "$shown" = 1 ] || fail "the new program did not start"
for _ in $(seq 1 150); do [ -f "$prog/vlqxt.exe" ] || break; sleep 0.2; done
[ -f "$prog/vlqxt.exe" ] && fail "the new program did not delete vlqxt.exe"
cmp -s "$prog/velqora.exe" "$site/updr2/vlqxt.htm" || fail "velqora.exe is not the new build"
check_ended || fail "the new program's start-up check did not end within 120 s"
helper close_window.exe "$main"
wait_gone "$main" || fail "the new program did not end"
grep -q '/updr2/vlqxt.htm' "$results/requests.log" || fail "the build was not fetched"
echo "upgrade: vlqxt.exe fetched, velqora.exe replaced and restarted, vlqxt.exe deleted"
echo "PASS $name"
