#!/usr/bin/env bash
# The log upload's request component under Wine against the loopback update
# server started here: the server must store the multipart fields as sent
# (the file in Base64 with a bare CR after every 64 characters), a gzip reply
# must come back inflated, and a server that drops the connection must end in
# an error.
set -u
name=http_request
source "$(dirname "$0")/../../scripts/wine-check.sh"

timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"
work="$WINEPREFIX/drive_c/vq-http-request"
site="$results/site"
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work" "$site" "$results/uploads"
mkdir -p "$work" "$site"
cp "$build/http_request.exe" "$work/" || fail "no http_request.exe in $build"
python3 -c "
import sys
open(sys.argv[1], 'wb').write(b''.join(b'Process C:\\\\windows\\\\x%03d.exe [0123456789abcdef] [%d]\r\n' % (i, i) for i in range(40)))
" "$work/SendLog.txt"
python3 "$root/publisher/update_server.py" --root "$site" --port-file "$results/port" \
  --log "$results/requests.log" --uploads "$results/uploads" \
  --fault /gzip.php=gzip --fault /drop.php=drop >"$results/server.txt" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [ -s "$results/port" ] && break; sleep 0.1; done
[ -s "$results/port" ] || fail "the update server did not start"
host="127.0.0.1:$(cat "$results/port")"

(cd "$work" && timeout -k 5 120 "$WINE_LOADER" 'C:\vq-http-request\http_request.exe' \
  'C:\vq-http-request\SendLog.txt' 'C:\vq-http-request\out.txt' "http://$host/uploads.php" \
  "$host/uploads.php" "http://$host/drop.php" "http://$host/gzip.php" >"$results/stdout.txt" 2>&1 </dev/null)
[ -f "$work/out.txt" ] || fail "no result file"
tr -d '\r' <"$work/out.txt" >"$results/out.txt"
cat "$results/out.txt"
mapfile -t lines <"$results/out.txt"
[ "${lines[0]}" = "ok 1 <html><body>Upload received</body></html>" ] || fail "first upload: ${lines[0]}"
[ "${lines[1]}" = "ok 1 <html><body>Upload received</body></html>" ] || fail "second upload: ${lines[1]}"
case "${lines[2]}" in error*) ;; *) fail "a dropped connection gave: ${lines[2]}" ;; esac
[ "${lines[3]}" = "ok 1 <html><body>404</body></html>" ] || fail "gzip reply: ${lines[3]}"
[ "${lines[4]}" = end ] || fail "the helper did not come to its end"
python3 - "$results/uploads/1.json" "$work/SendLog.txt" <<'PY' || fail "the stored upload differs"
import base64, json, sys
upload = json.load(open(sys.argv[1]))
fields = upload["fields"]
assert upload["content_type"] == "multipart/form-data; boundary=-----------------------------7cf87224d2020a", upload["content_type"]
assert fields["filename"] == "uploads/wine42.txt", fields["filename"]
text = fields["file"]
pieces = text.split("\r")
assert all(len(p) == 64 for p in pieces[:-1]), [len(p) for p in pieces]
assert base64.b64decode("".join(pieces)) == open(sys.argv[2], "rb").read()
PY
[ -f "$results/uploads/2.json" ] && [ ! -f "$results/uploads/3.json" ] || fail "expected exactly two stored uploads"
echo "PASS $name"
