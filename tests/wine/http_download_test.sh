#!/usr/bin/env bash
# THttpDownload under Wine against the loopback update server started here:
# a whole file, a third by a Range header, and each failure the server can be
# told to show (no length, cut short, an error page, an endless body, a
# cancel during a slow reply) must end as it should.
set -u
name=http_download
source "$(dirname "$0")/../../scripts/wine-check.sh"

timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"
work="$WINEPREFIX/drive_c/vq-http-download"
site="$results/site"
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work" "$site"
mkdir -p "$work" "$site"
cp "$build/http_download.exe" "$work/" || fail "no http_download.exe in $build"
python3 - "$site" <<'PY'
import os, sys
data = bytes((i * 7 + i // 251) % 256 for i in range(100000))
for name in ("whole", "nolength", "cut", "third", "slow", "endless"):
    open(os.path.join(sys.argv[1], name + ".bin"), "wb").write(data)
open(os.path.join(sys.argv[1], "empty.bin"), "wb").close()
PY
python3 "$root/publisher/update_server.py" --root "$site" --port-file "$results/port" \
  --log "$results/requests.log" --uploads "$results/uploads" \
  --fault /nolength.bin=no-length --fault /empty.bin=no-length --fault /cut.bin=cut=40000 \
  --fault /slow.bin=slow=20 --fault /endless.bin=endless >"$results/server.txt" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [ -s "$results/port" ] && break; sleep 0.1; done
[ -s "$results/port" ] || fail "the update server did not start"
host="127.0.0.1:$(cat "$results/port")"

# NAME URL FILE BINARY POSINDEX MAXBYTES CANCEL
{
  printf 'whole\thttp://%s/whole.bin\tC:\\vq-http-download\\whole.bin\t1\t0\t1000000\t0\n' "$host"
  printf 'noscheme\t%s/whole.bin\tC:\\vq-http-download\\noscheme.bin\t1\t0\t1000000\t0\n' "$host"
  printf 'third\thttp://%s/third.bin\tC:\\vq-http-download\\third.bin\t1\t2\t1000000\t0\n' "$host"
  printf 'last\thttp://%s/third.bin\tC:\\vq-http-download\\last.bin\t1\t3\t1000000\t0\n' "$host"
  printf 'nolength-binary\thttp://%s/nolength.bin\tC:\\vq-http-download\\n1.bin\t1\t0\t1000000\t0\n' "$host"
  printf 'nolength-text\thttp://%s/nolength.bin\tC:\\vq-http-download\\n2.bin\t0\t0\t1000000\t0\n' "$host"
  printf 'nolength-empty\thttp://%s/empty.bin\tC:\\vq-http-download\\n3.bin\t0\t0\t1000000\t0\n' "$host"
  printf 'cut\thttp://%s/cut.bin\tC:\\vq-http-download\\cut.bin\t1\t0\t1000000\t0\n' "$host"
  printf 'missing\thttp://%s/missing.bin\tC:\\vq-http-download\\missing.bin\t0\t0\t1000000\t0\n' "$host"
  printf 'endless\thttp://%s/endless.bin\tC:\\vq-http-download\\endless.bin\t0\t0\t1000000\t0\n' "$host"
  printf 'toolarge\thttp://%s/whole.bin\tC:\\vq-http-download\\large.bin\t1\t0\t50000\t0\n' "$host"
  printf 'cancel\thttp://%s/slow.bin\tC:\\vq-http-download\\slow.bin\t1\t0\t1000000\t1\n' "$host"
  printf 'refused\thttp://127.0.0.1:1/whole.bin\tC:\\vq-http-download\\refused.bin\t1\t0\t1000000\t0\n'
} >"$work/plan.txt"

(cd "$work" && timeout -k 5 300 "$WINE_LOADER" 'C:\vq-http-download\http_download.exe' \
  'C:\vq-http-download\plan.txt' 'C:\vq-http-download\out.txt' >"$results/stdout.txt" 2>&1 </dev/null)
code=$?
[ "$code" = 124 ] && fail "the downloads did not end within 300 s"
[ -f "$work/out.txt" ] || fail "no result file (exit code $code)"
tr -d '\r' <"$work/out.txt" >"$results/out.txt"
out="$results/out.txt"
cat "$out"
grep -qx end "$out" || fail "the helper did not come to its end"
grep -q 'ui-thread no' "$out" && fail "an event ran off the UI thread"
expect() { grep -q "^$1 $2 " "$out" || fail "$1: expected '$2', got '$(grep "^$1 " "$out")'"; }
expect whole "done 100000"
expect noscheme "done 100000"
expect third "done 33333"
expect last "done 33334"
expect nolength-binary error
expect nolength-text error
expect nolength-empty "done 0"
expect cut error
expect missing error
expect endless error
expect toolarge error
expect cancel error
expect refused error
cmp -s "$work/whole.bin" "$site/whole.bin" || fail "the whole file differs"
cmp -s "$work/third.bin" <(tail -c +33334 "$site/third.bin" | head -c 33333) || fail "the second third differs"
cmp -s "$work/last.bin" <(tail -c +66667 "$site/third.bin") || fail "the last third differs"
grep -q 'range=33333-66665' "$results/requests.log" || fail "no Range request for the second third"
slow=$(stat -c %s "$work/slow.bin" 2>/dev/null || echo 0)
[ "$slow" -gt 0 ] && [ "$slow" -lt 100000 ] || fail "the cancelled download left $slow bytes"
echo "PASS $name"
