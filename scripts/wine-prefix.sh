#!/usr/bin/env bash
# Makes sure the checkout's Wine prefix exists and a persistent wineserver
# serves it. `scripts/wine-prefix.sh --fresh` starts from a new prefix;
# `scripts/wine-prefix.sh --stop` ends the wineserver and every Wine process.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
case "${1:-}" in
--stop)
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  exit 0 ;;
--fresh)
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX" ;;
esac
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
fi
# A server that stays up keeps every later Wine start fast.
"$WINESERVER" -p 2>/dev/null || true
