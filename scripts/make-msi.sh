#!/usr/bin/env bash
# make-msi.sh ARCH PROGRAM_FOLDER OUT.msi [VERSION]
# Packs a shipped program folder (out/dist/win64 or win32) into a Windows
# Installer package: ARCH is x64 or x86, VERSION defaults to the repository's
# VERSION file (a lower one makes a package to test upgrades with).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 3 ] || { echo "usage: make-msi.sh x64|x86 PROGRAM_FOLDER OUT.msi [VERSION]" >&2; exit 2; }
arch=$1
program=$(cd "$2" && pwd)
out=$(realpath -m "$3")
version=${4:-$(tr -d ' \r\n' <"$root/VERSION")}
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "make-msi: bad version '$version'" >&2; exit 2; }

# One upgrade code per architecture, never changed: it is how a newer
# package finds the older one to replace. The empty language folder's
# component has no file to derive its id from, so it has a fixed one too.
case $arch in
x64) upgrade=381D329A-7B4F-4324-B74F-BC13A39A787E folder=3611298F-8B0E-4EA6-A955-A843953923E4 win64=yes programs=ProgramFiles64Folder ;;
x86) upgrade=31547510-37D9-4382-9F45-F6E2B8510637 folder=3AB9BE91-0513-4C19-926A-9E4CE229A1BD win64=no programs=ProgramFilesFolder ;;
*) echo "make-msi: ARCH is x64 or x86, not '$arch'" >&2; exit 2 ;;
esac
for f in velqora.exe vlqscan.exe vlqdb.exe files.dat RegBase.rgk; do
  [ -f "$program/$f" ] || { echo "make-msi: $program has no $f" >&2; exit 1; }
done

size=$(du -sk --apparent-size "$program" | cut -f1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The language files are whatever the build made: one component each.
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
  echo '<DirectoryRef Id="LANGUAGES">'
  n=0
  for lang in "$program"/Languages/*.vlng; do
    [ -e "$lang" ] || continue
    n=$((n + 1))
    name=$(basename "$lang")
    echo "<Component Id=\"Language$n\" Guid=\"*\" Win64=\"$win64\">"
    echo "<File Id=\"Language$n\" Name=\"$name\" Source=\"Languages/$name\" KeyPath=\"yes\"/></Component>"
  done
  # The folder is shipped even without a language in it.
  echo "<Component Id=\"LanguagesFolder\" Guid=\"$folder\" Win64=\"$win64\"><CreateFolder/></Component>"
  echo '</DirectoryRef><ComponentGroup Id="Languages">'
  for ((i = 1; i <= n; i++)); do echo "<ComponentRef Id=\"Language$i\"/>"; done
  echo '<ComponentRef Id="LanguagesFolder"/></ComponentGroup></Fragment></Wix>'
} >"$work/languages.wxs"

# wixl takes the files' paths relative to where it runs.
(cd "$program" && wixl -a "$arch" -D Version="$version" -D UpgradeCode="$upgrade" -D Win64="$win64" \
  -D ProgramFiles="$programs" -D Size="$size" -D SourceDir=. -o "$work/package.msi" \
  "$root/publisher/msi/velqora.wxs" "$work/languages.wxs") 2>"$work/wixl.log" || {
  cat "$work/wixl.log" >&2
  exit 1
}
mv "$work/package.msi" "$out"
