#!/usr/bin/env bash
# The x64 installer package under Wine's own msiexec, silently: a package of
# a lower version is installed first and the current one replaces it (one
# installed-programs entry left); the program folder holds what the zip
# ships; the Start menu shortcuts point at the program and at its uninstall;
# the entry names publisher, version and icon; the installed program shows
# its main window and vlqscan.exe quarantines a file into its folder;
# installing the same package again changes nothing; the uninstall removes
# the programs, shortcuts and entry and leaves the quarantine and a database
# updated since the install.
set -u
name=msi_install
source "$(dirname "$0")/../../scripts/wine-check.sh"
dist="${VQ_DIST:-$root/out/dist}"
program="$dist/win64"
[ -f "$program/velqora.exe" ] || fail "no shipped program in $program (make dist-win64)"
version=$(tr -d ' \r\n' <"$root/VERSION")
title="Velqora Pro v4 - SE"
folder="$WINEPREFIX/drive_c/Program Files/Orvandel Solutions/$title"
folder_win="C:\\Program Files\\Orvandel Solutions\\$title"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
work="$WINEPREFIX/drive_c/vq-msi"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# Both packages at once: wixl takes a while to pack.
"$root/scripts/make-msi.sh" x64 "$program" "$results/old.msi" 3.9.0 >"$results/make-old.log" 2>&1 &
old_job=$!
"$root/scripts/make-msi.sh" x64 "$program" "$results/new.msi" >"$results/make-new.log" 2>&1 ||
  fail "make-msi.sh: $(head -c 500 "$results/make-new.log")"
wait "$old_job" || fail "make-msi.sh 3.9.0: $(head -c 500 "$results/make-old.log")"

wine() { timeout -k 5 120 "$root/scripts/wine-exec.sh" "$@"; }
# msiexec ARGS... LOG: the verbose log (UTF-16) is kept as text in LOG.txt.
msiexec() {
  local log=$results/${*: -1}
  (cd "$results" && wine msiexec "${@:1:$#-1}" /l*v "$(basename "$log").raw" </dev/null >/dev/null 2>&1)
  code=$?
  tr -d '\0\r' <"$log.raw" >"$log.txt" 2>/dev/null
}
log_property() { sed -n "s/^Property(S): $1 = //p" "$results/$2.txt" | tail -n1; }

# The installed-programs entries named like the program: "KEY|VERSION" lines.
entries() {
  wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk -v t="$title" '
    /^HKEY_/ { key = $0; shown = 0 }
    $1 == "DisplayName" && substr($0, index($0, "REG_SZ") + 10) == t { shown = 1; names[key] = 1 }
    $1 == "DisplayVersion" { versions[key] = $3 }
    END { for (k in names) print k "|" versions[k] }' | sort
}
# What a second install must not change: the folder's files and the entries.
snapshot() {
  (cd "$folder" && find . -type f -printf '%p %s %T@\n' | sort)
  entries
}

msiexec /i old.msi /qn install-old
[ "$code" = 0 ] || fail "msiexec /i of the 3.9.0 package: exit code $code"
[ "$(entries | cut -d'|' -f2)" = 3.9.0 ] || fail "after the 3.9.0 install, entries: $(entries)"
msiexec /i new.msi /qn install
[ "$code" = 0 ] || fail "msiexec /i of the $version package over 3.9.0: exit code $code"
entry=$(entries)
[ "$(wc -l <<<"$entry")" = 1 ] && [ "${entry#*|}" = "$version" ] ||
  fail "after the upgrade the entries are: $entry"
echo "upgrade: the 3.9.0 package replaced, one entry of version $version"
product=$(log_property ProductCode install)
[[ $product =~ ^\{[0-9A-F-]{36}\}$ ]] || fail "no product code in the install log"
[ "${entry%|*}" = "HKEY_LOCAL_MACHINE${uninstall_key#HKLM}\\$product" ] || fail "the entry $entry is not the product's $product"

# The program folder holds what the zip ships, byte for byte.
want=$(cd "$program" && find . -mindepth 1 | sort)
got=$(cd "$folder" && find . -mindepth 1 | sort)
[ "$got" = "$want" ] || fail "the installed folder holds: $(tr '\n' ' ' <<<"$got"); the zip's: $(tr '\n' ' ' <<<"$want")"
while read -r f; do
  [ -d "$program/$f" ] || cmp -s "$program/$f" "$folder/$f" || fail "installed $f differs from the shipped one"
done <<<"$want"
echo "folder: $folder_win holds $(tr '\n' ' ' <<<"$want")"

# The installed-programs entry.
wine reg query "$uninstall_key\\$product" 2>/dev/null | tr -d '\r' >"$results/entry.txt"
for line in "DisplayName REG_SZ $title" "Publisher REG_SZ Orvandel Solutions" "DisplayVersion REG_SZ $version"; do
  grep -qE "^ +${line// / +}\$" "$results/entry.txt" || fail "the entry has no '$line': $(cat "$results/entry.txt")"
done
# The entry's icon: the installer keeps it with the product's registration.
icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' | awk -v t="$title" '
  /^HKEY_/ { if (name == t && icon != "") print icon; name = ""; icon = "" }
  $1 == "ProductName" { name = substr($0, index($0, "REG_SZ") + 10) }
  $1 == "ProductIcon" { icon = substr($0, index($0, "REG_SZ") + 10) }
  END { if (name == t && icon != "") print icon }')
[ -n "$icon" ] || fail "the product has no icon"
icon_unix=$(timeout 30 "$root/scripts/wine-exec.sh" winepath -u "$icon" 2>/dev/null | tr -d '\r')
cmp -s "$icon_unix" "$program/velqora.exe" || fail "the product's icon $icon is not the program"
echo "entry: $title, Orvandel Solutions, $version, icon $icon"

# The Start menu shortcuts; a shell link keeps its target's path in UTF-16.
menu_win=$(log_property ProgramMenuFolder install)
menu=$(timeout 30 "$root/scripts/wine-exec.sh" winepath -u "$menu_win" 2>/dev/null | tr -d '\r')/$title
# link_text LINK: its printable runs, read as bytes and as UTF-16 at both alignments.
link_text() {
  python3 -c 'import re, sys
data = open(sys.argv[1], "rb").read()
for text in (data.decode("latin-1"), data.decode("utf-16-le", "replace"), data[1:].decode("utf-16-le", "replace")):
    print("\n".join(re.findall(r"[ -~]{4,}", text)))' "$1"
}
[ -f "$menu/$title.lnk" ] || fail "no shortcut $menu/$title.lnk"
link_text "$menu/$title.lnk" | grep -qiF "$folder_win\\velqora.exe" ||
  fail "the program's shortcut does not point at $folder_win\\velqora.exe"
[ -f "$menu/Uninstall $title.lnk" ] || fail "no uninstall shortcut in $menu"
link_text "$menu/Uninstall $title.lnk" >"$results/uninstall-link.txt"
grep -qi 'msiexec\.exe' "$results/uninstall-link.txt" && grep -qF "/x $product" "$results/uninstall-link.txt" ||
  fail "the uninstall shortcut does not run msiexec /x $product"
echo "shortcuts: $menu_win$title: the program and msiexec /x $product"

# The installed program runs from its folder.
bash "$root/tests/wine/window_test.sh" "$folder" msi-window || fail "the installed program's window"

# Installing the same package again leaves everything as it was.
before=$(snapshot)
msiexec /i new.msi /qn install-again
[ "$code" = 0 ] || fail "msiexec /i of the installed package: exit code $code"
[ "$(snapshot)" = "$before" ] || fail "a second install changed: $(diff <(echo "$before") <(snapshot) | head -n 10)"
echo "install again: nothing changed"

# The user's work: an updated database and a quarantined file in the folder.
mkdir -p "$work"
cp "$program/RegBase.rgk" "$work/vqmsibad.exe"
cat >"$results/db.txt" <<'DB'
13 December 2026 09:00 UTC, Upd 2
[Start]
[Worm.Msi]:C:\vq-msi\vqmsibad.exe
_end
DB
"${VQ_NATIVE:-$root/out/native}/vlqdb" pack-db "$results/db.txt" "$results/files.dat" >/dev/null ||
  fail "vlqdb could not pack the database"
cp "$results/files.dat" "$folder/files.dat"
(cd "$folder" && timeout -k 5 120 "$root/scripts/wine-exec.sh" "$folder_win\\vlqscan.exe" --quarantine \
  >"$results/vlqscan.raw" 2>"$results/vlqscan.stderr" </dev/null)
code=$?
tr -d '\r' <"$results/vlqscan.raw" >"$results/vlqscan.txt"
grep -qxF '1 added to the quarantine' "$results/vlqscan.txt" ||
  fail "vlqscan --quarantine (exit code $code) printed: $(cat "$results/vlqscan.txt") $(head -c 300 "$results/vlqscan.stderr")"
kept=$(cd "$folder" && find Quarantine Quarantine.info -type f 2>/dev/null | sort)
[ -s "$folder/Quarantine.info" ] && [ "$(wc -l <<<"$kept")" -ge 2 ] || fail "the quarantine holds: $kept"
(cd "$folder" && sha256sum $kept files.dat) >"$results/kept.sha256"
echo "vlqscan: quarantined a file into $folder_win"

msiexec /x new.msi /qn uninstall
[ "$code" = 0 ] || fail "msiexec /x: exit code $code"
[ -z "$(entries)" ] || fail "the entry is left: $(entries)"
for f in velqora.exe vlqscan.exe vlqdb.exe RegBase.rgk Languages; do
  [ -e "$folder/$f" ] && fail "the uninstall left $f"
done
[ -e "$menu" ] && fail "the uninstall left the Start menu folder $menu"
(cd "$folder" && sha256sum --quiet -c "$results/kept.sha256") || fail "the uninstall did not keep the user's files"
echo "uninstall: programs, shortcuts and entry removed; kept: $(tr '\n' ' ' <<<"$kept")files.dat"
echo "PASS $name: installed, upgraded, run, installed again and uninstalled silently"
