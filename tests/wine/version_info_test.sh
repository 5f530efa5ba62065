#!/usr/bin/env bash
# Windows reads the version made from the VERSION file: velqora.exe and
# vlqscan.exe carry it in their version resource with the product and maker
# names, and `vlqscan --version` prints it.
set -u
name=version_info
source "$(dirname "$0")/../../scripts/wine-check.sh"

timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"
version=$(tr -d ' \r\n' <"$root/VERSION")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION holds \"$version\""
work="$WINEPREFIX/drive_c/vq-version-info"
trap 'rm -rf "$work"' EXIT
rm -rf "$work"
mkdir -p "$work"
for f in version_info.exe velqora.exe vlqscan.exe; do
  cp "$build/$f" "$work/" || fail "no $f in $build"
done

for program in velqora vlqscan; do
  description="Velqora Pro v4 - SE"
  [ "$program" = vlqscan ] && description="Velqora Pro v4 - SE console scanner"
  expected="FILEVERSION $version.0
PRODUCTVERSION $version.0
CompanyName=Orvandel Solutions
FileDescription=$description
FileVersion=$version.0
InternalName=$program
OriginalFilename=$program.exe
ProductName=Velqora Pro v4 - SE
ProductVersion=$version.0"
  (cd "$work" && timeout -k 5 60 "$WINE_LOADER" 'C:\vq-version-info\version_info.exe' \
    "C:\\vq-version-info\\$program.exe" "C:\\vq-version-info\\$program.txt" </dev/null \
    >"$results/$program-stdout.txt" 2>&1) || fail "version_info.exe failed on $program.exe"
  got=$(tr -d '\r' <"$work/$program.txt")
  echo "$got" >"$results/$program.txt"
  [ "$got" = "$expected" ] || fail "$program.exe version resource:
$got
expected:
$expected"
  echo "PASS $name: $program.exe carries version $version.0 of Velqora Pro v4 - SE"
done

(cd "$work" && timeout -k 5 60 "$WINE_LOADER" 'C:\vq-version-info\vlqscan.exe' --version \
  </dev/null >"$results/vlqscan-version.txt" 2>"$results/vlqscan-version-err.txt")
code=$?
line=$(tr -d '\r' <"$results/vlqscan-version.txt")
[ "$line" = "vlqscan $version (Velqora Pro v4 - SE)" ] || fail "vlqscan --version printed \"$line\""
[ "$code" = 0 ] || fail "vlqscan --version exited with $code"
echo "PASS $name: vlqscan --version prints \"$line\""
