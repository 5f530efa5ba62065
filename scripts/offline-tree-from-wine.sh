#!/usr/bin/env bash
# Makes a Windows tree for `vlqscan --offline` from a Wine prefix, so the
# offline scanner can be set against what vlqscan.exe sees under Wine.
#
#   scripts/offline-tree-from-wine.sh PREFIX_OR_DRIVE_C OUTDIR
#
# PREFIX_OR_DRIVE_C is a Wine prefix (the folder holding system.reg) or its
# drive_c. OUTDIR must be new or empty and on the same file system as the
# prefix. Afterwards:
#   OUTDIR/drive_c                               the tree: pass it as ROOT
#   OUTDIR/drive_c/windows/system32/config/SOFTWARE, SYSTEM
#   OUTDIR/drive_c/users/USER/NTUSER.DAT         USER is the prefix's user
#   OUTDIR/reg/                                  the exports, the texts merged,
#                                                dropped.txt (lines left out)
# and the last line on stdout is "tree: OUTDIR/drive_c user: USER".
#
# The tree is a hard-linked copy of drive_c (cp -al): a few hundred MB of
# Wine's files take no space and well under a second, and the prefix itself
# gets no hive files. The copy is a picture of that moment. A scan only reads
# it; a --fix run deletes links, which leaves the prefix's files alone, but a
# file rewritten in place would change the prefix's copy too.
#
# The hives are built only with hivex's tools: a copy of the `minimal` hive
# (hivex's own test image) gets `hivexregedit --merge` of what Wine's regedit
# exports from the prefix's live registry (the prefix's wineserver answers):
#   HKEY_LOCAL_MACHINE\Software  -> SOFTWARE, whole (about 2 s to merge)
#   HKEY_LOCAL_MACHINE\System    -> SYSTEM; Wine keeps CurrentControlSet as a
#       key of its own, a hive file holds ControlSet001 and Select\Current=1
#       naming it: the key is renamed in the text and Select is written
#   HKEY_CURRENT_USER            -> NTUSER.DAT, without Volatile Environment,
#       which Windows makes at each logon and never stores in the file
# scripts/wine-reg-for-hivex.py turns each export into text hivexregedit
# stores faithfully and says which lines it leaves out and why; none are
# expected from Wine 8, and what it drops is listed in reg/dropped.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "offline-tree-from-wine: $*" >&2; exit 1; }
[ $# = 2 ] || fail "usage: $0 PREFIX_OR_DRIVE_C OUTDIR"

source=$(cd "$1" && pwd) || fail "no folder $1"
if [ -f "$source/system.reg" ] && [ -d "$source/drive_c" ]; then
  prefix=$source
elif [ -f "$source/../system.reg" ] && [ "$(basename "$source")" = drive_c ]; then
  prefix=$(dirname "$source")
else
  fail "$1 is neither a Wine prefix nor its drive_c"
fi
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -z "$(ls -A "$out")" ] || fail "$out is not empty"
[ "$(stat -c %d "$out")" = "$(stat -c %d "$prefix/drive_c")" ] ||
  fail "$out is on another file system than $prefix: the tree is made of hard links"

minimal="$root/tests/fixtures/hives/minimal"
[ -f "$minimal" ] || minimal="$root/../shared/fixtures/hives/minimal"
[ -f "$minimal" ] || fail "no minimal hive in tests/fixtures/hives or ../shared/fixtures/hives"
command -v hivexregedit >/dev/null || fail "hivexregedit is missing (scripts/setup.sh installs it)"

export WINEPREFIX=$prefix
source "$root/scripts/wine-env.sh"
reg="$out/reg"
mkdir -p "$reg"
: >"$reg/dropped.txt"
stamp() { date +%s.%N; }
took() { python3 -c "print('%.1f' % ($(stamp) - $1))"; }

# --- Exports from the live registry ----------------------------------------
start=$(stamp)
reg_win=$(timeout 60 "$WINE_LOADER" winepath -w "$reg" 2>/dev/null | tr -d '\r') ||
  fail "winepath could not name $reg for Wine"
export_key() { # KEY FILE
  rm -f "$reg/$2"
  timeout 120 "$WINE_LOADER" regedit /E "$reg_win\\$2" "$1" >/dev/null 2>&1 </dev/null || true
  [ -s "$reg/$2" ] || fail "regedit did not export $1"
}
export_key 'HKEY_LOCAL_MACHINE\Software' software.export.reg
export_key 'HKEY_LOCAL_MACHINE\System' system.export.reg
export_key 'HKEY_CURRENT_USER' user.export.reg
export_secs=$(took "$start")

# The profile folder whose hive HKEY_CURRENT_USER is: USERPROFILE of the
# volatile environment, e.g. C:\users\root.
profile=$(iconv -f UTF-16 -t UTF-8 "$reg/user.export.reg" | tr -d '\r' |
  sed -n '/^\[HKEY_CURRENT_USER\\Volatile Environment\]$/,/^$/s/^"USERPROFILE"="\(.*\)"$/\1/p')
user=${profile##*\\}
[ -n "$user" ] && [ -d "$prefix/drive_c/users/$user" ] ||
  fail "cannot tell the prefix's user folder (USERPROFILE '$profile')"

# --- Texts for hivexregedit ---------------------------------------------------
start=$(stamp)
convert() { # EXPORT OUT ROOT [OPTION...]
  local export=$1 text=$2 key=$3
  shift 3
  "$root/scripts/wine-reg-for-hivex.py" --root "$key" "$@" "$reg/$export" "$reg/$text" \
    2>"$reg/$text.dropped" || fail "could not convert $export: $(tail -n 3 "$reg/$text.dropped")"
  sed "s/^/$export: /" "$reg/$text.dropped" >>"$reg/dropped.txt"
  rm -f "$reg/$text.dropped"
}
convert software.export.reg software.reg 'HKEY_LOCAL_MACHINE\Software'
convert system.export.reg system.reg 'HKEY_LOCAL_MACHINE\System' \
  --rename 'HKEY_LOCAL_MACHINE\System\CurrentControlSet=HKEY_LOCAL_MACHINE\System\ControlSet001'
printf '[HKEY_LOCAL_MACHINE\\System\\Select]\n"Current"=dword:00000001\n"Default"=dword:00000001\n"LastKnownGood"=dword:00000001\n\n' \
  >>"$reg/system.reg"
convert user.export.reg user.reg 'HKEY_CURRENT_USER' --drop 'HKEY_CURRENT_USER\Volatile Environment'
convert_secs=$(took "$start")

# --- The tree ---------------------------------------------------------------
start=$(stamp)
cp -al "$prefix/drive_c" "$out/drive_c" || fail "could not hard-link $prefix/drive_c into $out"
tree_secs=$(took "$start")

# --- The hives --------------------------------------------------------------
# A file at a hive's place would be a hard link into the prefix: it goes
# first, so nothing is ever written through it.
start=$(stamp)
make_hive() { # TEXT HIVE ROOT
  rm -f "$2"
  mkdir -p "$(dirname "$2")"
  cp "$minimal" "$2" && chmod u+w "$2"
  hivexregedit --merge "$2" --prefix "$3" "$reg/$1" >"$reg/$1.log" 2>&1 ||
    fail "hivexregedit refused $1: $(tail -n 3 "$reg/$1.log")"
}
config="$out/drive_c/windows/system32/config"
make_hive software.reg "$config/SOFTWARE" 'HKEY_LOCAL_MACHINE\Software'
make_hive system.reg "$config/SYSTEM" 'HKEY_LOCAL_MACHINE\System'
make_hive user.reg "$out/drive_c/users/$user/NTUSER.DAT" 'HKEY_CURRENT_USER'
hive_secs=$(took "$start")

echo "export ${export_secs} s, convert ${convert_secs} s, tree ${tree_secs} s, hives ${hive_secs} s;" \
  "$(grep -c . "$reg/dropped.txt" || true) lines dropped (reg/dropped.txt)"
echo "tree: $out/drive_c user: $user"
