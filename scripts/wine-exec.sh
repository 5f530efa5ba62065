#!/usr/bin/env bash
# Runs one Windows program under Wine in the checkout's prefix (used by ctest
# as the cross-compiling emulator). The prefix must exist: scripts/wine-prefix.sh.
source "$(dirname "$0")/wine-env.sh"
exec "$WINE_LOADER" "$@"
