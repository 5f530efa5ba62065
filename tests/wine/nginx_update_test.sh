#!/usr/bin/env bash
# The update check against a web server nobody here wrote: nginx from Debian
# serves an update folder, signed with the test key, on loopback (started and
# stopped here). The start-up check offers the newer database, which arrives
# whole with its signature and is installed; then "Update" finds everything
# current.
set -u
name=nginx_update
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx_bin" ] || fail "nginx is not installed (make setup installs it)"
work="$WINEPREFIX/drive_c/vq-nginx"
prog="$work/prog"
site="$results/site"
conf="$results/nginx"
nginx_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  finish
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work" "$site" "$conf"
mkdir -p "$prog" "$site/updr2" "$conf/tmp"

vlqdb="$root/out/native/vlqdb"
installed=$(printf '%-33s' "12 December 2026, Upd 12")
newest=$(printf '%-33s' "14 December 2026, Upd 20")
version='Velqora Pro v7 - SE (Build date: 20.10.2011)'
filler='[Win32Root]\vqfiller-bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.exe'
printf '%s\r\n[Start]\r\n[Trojan.Old]:vq-old.exe\r\n%s\r\n_end\r\n' "$installed" "$filler" >"$results/installed.txt"
printf '%s\r\n[Start]\r\n[Trojan.Nginx]:vq-nginx.exe\r\n%s\r\n_end\r\n' "$newest" "$filler" >"$results/whole.txt"
"$vlqdb" pack-db "$results/installed.txt" "$prog/files.dat" >/dev/null || fail "vlqdb pack-db"
"$vlqdb" pack-db "$results/whole.txt" "$site/updr2/files2.htm" >/dev/null || fail "vlqdb pack-db whole"
# No base number (line 6 empty): the database comes whole.
printf 'Velqora Pro\r\n%s\r\n%s\r\n\r\n0\r\n\r\n' "$newest" "$version" >"$site/updr2/list.htm"
"$vlqdb" sign-tree --key "$root/publisher/keys/test-update.key" "$site" >/dev/null || fail "vlqdb sign-tree"
cp "$build/velqora.exe" "$build/RegBase.rgk" "$prog/" || fail "no programs in $build"

# Started as root, nginx's workers would read as another user, and the run
# folder is private: they read as the user who runs the check.
user_line=
[ "$(id -u)" = 0 ] && user_line="user root;"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$conf/nginx.conf" <<CONF
daemon off;
$user_line
worker_processes 1;
pid $conf/nginx.pid;
error_log $conf/error.log;
events { worker_connections 64; }
http {
  access_log $conf/access.log;
  client_body_temp_path $conf/tmp/body;
  proxy_temp_path $conf/tmp/proxy;
  fastcgi_temp_path $conf/tmp/fastcgi;
  uwsgi_temp_path $conf/tmp/uwsgi;
  scgi_temp_path $conf/tmp/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port;
    root $site;
  }
}
CONF
"$nginx_bin" -e "$conf/error.log" -p "$conf" -c "$conf/nginx.conf" >"$results/nginx.txt" 2>&1 &
nginx_pid=$!
up=0
for _ in $(seq 50); do
  curl_ok=$(python3 - "$port" <<'PY' 2>/dev/null
import sys, urllib.request
print(urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/updr2/list.htm", timeout=2).status)
PY
)
  [ "$curl_ok" = 200 ] && { up=1; break; }
  sleep 0.2
done
[ "$up" = 1 ] || fail "nginx did not serve the folder: $(cat "$results/nginx.txt" "$conf/error.log" 2>/dev/null | tail -3)"
: >"$conf/access.log"
export VELQORA_UPDATE_SERVER="127.0.0.1:$port"

main="Velqora Pro - SE"
start_main "$prog" "$main" || fail "no main window within 120 s"
wait_window "Information" || fail "no database offer at start-up"
click_when_shown "Information" "Yes" || fail "could not accept the database update"
wait_window "Velqora Pro Info" || fail "no box after the whole download"
click_when_shown "Velqora Pro Info" "OK" || fail "could not close the end box"
"$vlqdb" unpack "$prog/files.dat" "$results/decoded.txt" >/dev/null || fail "files.dat does not decode"
head -1 "$results/decoded.txt" | tr -d '\r' | grep -qxF "$newest" || fail "files.dat was not replaced"
grep -qF '[Trojan.Nginx]:vq-nginx.exe' "$results/decoded.txt" || fail "the new database's lines are missing"
wait_window "Select your action" && click_to_close "Select your action" "Close action window"
click_when_shown "$main" "Update" || fail "no 'Update' button"
wait_window "Information" || fail "no box after Update"
helper window_texts.exe "Information" texts.raw
grep -qF 'Your version is already upgraded!' "$results/texts.raw" || fail "Update: $(cat "$results/texts.raw")"
click_when_shown "Information" "OK"
helper close_window.exe "$main"
wait_exit || fail "program did not end"
awk '{print $6, $7, $9}' "$conf/access.log" | tr -d '"' >"$results/requests.txt"
cat >"$results/expected.txt" <<'EXPECTED'
GET /updr2/list.htm 200
GET /updr2/list.htm.sig 200
GET /updr2/files2.htm 200
GET /updr2/files2.htm.sig 200
GET /updr2/list.htm 200
GET /updr2/list.htm.sig 200
EXPECTED
diff -u "$results/expected.txt" "$results/requests.txt" || fail "nginx saw other requests"
grep -qF '"Orvandel Solutions Downloader"' "$conf/access.log" || fail "the downloader's agent is missing"
echo "PASS $name: the update list and the whole database from nginx"
