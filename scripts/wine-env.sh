# Sourced by the Wine scripts: one prefix per checkout under out/, no debug noise.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/out/wine/prefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE_LOADER=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# The program checks for updates two seconds after it starts: under test it
# asks a closed loopback port (an answer at once) unless a check names its
# own server.
export VELQORA_UPDATE_SERVER="${VELQORA_UPDATE_SERVER:-127.0.0.1:1}"
