#!/usr/bin/env bash
# Makes sure the checkout's Wine prefix exists and a persistent wineserver
# serves it. `scripts/wine-prefix.sh --fresh` starts from a new prefix;
# `scripts/wine-prefix.sh --stop` ends the wineserver and every Wine process;
# `scripts/wine-prefix.sh --restart` does so and starts the server anew: a
# check that opens windows on its own display does this first, as Wine's
# desktop process, once started by a program without a display (a console
# test), stays and leaves every later window program waiting.
# Every wait is bounded: a wedged server fails the call instead of hanging.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
stop_server() {
  "$WINESERVER" -k 2>/dev/null || true
  timeout 60 "$WINESERVER" -w 2>/dev/null || true
}
case "${1:-}" in
--stop)
  stop_server
  exit 0 ;;
--restart)
  stop_server ;;
--fresh)
  stop_server
  rm -rf "$WINEPREFIX" ;;
esac
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout -k 10 240 "$WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
  timeout 60 "$WINESERVER" -w
fi
# A server that stays up keeps every later Wine start fast.
"$WINESERVER" -p 2>/dev/null || true
