#!/usr/bin/env bash
# The release `make dist` leaves in out/dist: the installer packages of both
# builds hold the shipped program folder under Program Files of their
# architecture, with shortcuts, the publisher's entry, an upgrade rule of
# their own and nothing else (the 32-bit one cannot run here, so its tables
# are read); SHA256SUMS lists every file of the release and its signature
# checks with the test key.
set -u
name=release
source "$(dirname "$0")/../../scripts/wine-check.sh"
dist="${VQ_DIST:-$root/out/dist}"
vlqdb="${VQ_NATIVE:-$root/out/native}/vlqdb"
version=$(tr -d ' \r\n' <"$root/VERSION")
failures=0
bad() { echo "FAIL $name: $*"; failures=$((failures + 1)); }

# table MSI TABLE: its rows, tab-separated, without the three header lines.
table() { msiinfo export "$1" "$2" 2>/dev/null | tr -d '\r' | tail -n +4; }

# arch folder program-files template upgrade-code component-attributes
while read -r arch folder programs template upgrade attributes; do
  msi="$dist/velqora-$version-$arch.msi"
  before=$failures
  [ -s "$msi" ] || { bad "no $msi (make dist)"; continue; }
  props=$(table "$msi" Property)
  for p in "ALLUSERS	1" "ARPPRODUCTICON	velqora.exe" "Manufacturer	Orvandel Solutions" \
    "ProductName	Velqora Pro v4 - SE" "ProductVersion	$version" "UpgradeCode	$upgrade"; do
    grep -qxF "$p" <<<"$props" || bad "$arch: no property '$p' in: $(tr '\n\t' '; ' <<<"$props")"
  done
  # The entry's size in KiB: the shipped files' sizes, give or take the folders.
  files_kib=$(find "$dist/$folder" -type f -printf '%s\n' | awk '{ n += $1 } END { printf "%d", n / 1024 }')
  size=$(sed -n 's/^ARPSIZE\t//p' <<<"$props")
  [[ $size =~ ^[0-9]+$ ]] && [ $((size - files_kib)) -ge 0 ] && [ $((size - files_kib)) -le 64 ] ||
    bad "$arch: ARPSIZE is '$size', the files take $files_kib KiB"
  msiinfo suminfo "$msi" | grep -qxF "Template: $template" || bad "$arch: not a $template package"
  dirs=$(table "$msi" Directory | awk -F'\t' '{print $1 "<" $2 "=" $3}' | sort)
  for d in "PUBLISHERDIR<$programs=Orvandel Solutions" "INSTALLDIR<PUBLISHERDIR=Velqora Pro v4 - SE" \
    "LANGUAGES<INSTALLDIR=Languages" "MENUDIR<ProgramMenuFolder=Velqora Pro v4 - SE"; do
    grep -qxF "$d" <<<"$dirs" || bad "$arch: no folder $d in: $(tr '\n' ' ' <<<"$dirs")"
  done
  # The files are the zip's, each in its folder.
  want=$(cd "$dist/$folder" && find . -type f | sed 's|^\./||; s|^Languages/|LANGUAGES/|; /\//!s|^|INSTALLDIR/|' | sort)
  comps=$(table "$msi" Component)
  got=$(table "$msi" File | while IFS=$'\t' read -r _ comp file _; do
    echo "$(awk -F'\t' -v c="$comp" '$1 == c {print $3}' <<<"$comps")/$file"
  done | sort)
  [ "$got" = "$want" ] || bad "$arch: files $(tr '\n' ' ' <<<"$got"); the zip's: $(tr '\n' ' ' <<<"$want")"
  # 256: a 64-bit component. The database's component has no id, so the
  # uninstall leaves it to the updates that change it.
  awk -F'\t' -v a="$attributes" 'int($4 / 256) % 2 * 256 != a {print $1 " has attributes " $4}' <<<"$comps" |
    grep . && bad "$arch: components not of the package's architecture"
  [ -z "$(awk -F'\t' '$1 == "Database" {print $2}' <<<"$comps")" ] || bad "$arch: the database's component has an id"
  links=$(table "$msi" Shortcut | awk -F'\t' '{print $3 "=" $5 " " $6}' | sort)
  [ "$links" = "$(printf '%s\n' 'Uninstall Velqora Pro v4 - SE=[SystemFolder]msiexec.exe /x [ProductCode]' \
    'Velqora Pro v4 - SE=[INSTALLDIR]velqora.exe ')" ] || bad "$arch: shortcuts $links"
  upgrades=$(table "$msi" Upgrade | cut -f1-3,5,7)
  [ "$upgrades" = "$(printf '%s\n' "$upgrade		$version	1	WIX_UPGRADE_DETECTED" \
    "$upgrade	$version		2	WIX_DOWNGRADE_DETECTED")" ] || bad "$arch: upgrade rows $upgrades"
  for t in ServiceInstall ServiceControl CustomAction; do
    [ -z "$(table "$msi" $t)" ] || bad "$arch: the $t table has rows"
  done
  [ "$failures" = "$before" ] && echo "$arch: $template package of the $folder folder under $programs, upgrade code $upgrade"
done <<'CASES'
x64 win64 ProgramFiles64Folder x64;1033 {381D329A-7B4F-4324-B74F-BC13A39A787E} 256
x86 win32 ProgramFilesFolder Intel;1033 {31547510-37D9-4382-9F45-F6E2B8510637} 0
CASES

# Every file of the release, and nothing else, in SHA256SUMS.
release=$(cd "$dist" && ls -1 ./*.zip ./*.msi 2>/dev/null | sed 's|^\./||' | sort)
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS" 2>/dev/null | sort)
[ -n "$release" ] && [ "$listed" = "$release" ] ||
  bad "SHA256SUMS lists: $(tr '\n' ' ' <<<"$listed"); the release: $(tr '\n' ' ' <<<"$release")"
(cd "$dist" && sha256sum --quiet --strict -c SHA256SUMS) || bad "a sum in SHA256SUMS does not match"
"$vlqdb" verify --key "$root/data/keys/test-update.pub" "$dist/SHA256SUMS" >"$results/verify.txt" 2>&1 ||
  bad "SHA256SUMS.sig does not verify: $(cat "$results/verify.txt")"
# The signature covers the list: one changed sum no longer checks.
mkdir -p "$results/changed"
sed '1s/^0/x/; 1s/^[^x]/0/; 1s/^x/1/' "$dist/SHA256SUMS" >"$results/changed/SHA256SUMS"
cp "$dist/SHA256SUMS.sig" "$results/changed/"
"$vlqdb" verify --key "$root/data/keys/test-update.pub" "$results/changed/SHA256SUMS" >/dev/null 2>&1 &&
  bad "SHA256SUMS.sig verifies a changed list"
echo "SHA256SUMS: $(tr '\n' ' ' <<<"$listed")signed"
[ "$failures" -eq 0 ] && echo "PASS $name: both packages, the sums and their signature"
[ "$failures" -eq 0 ]
