#!/usr/bin/env bash
# Beside the shipped zips in out/dist: an installer package of each build
# (velqora-VERSION-x64.msi, velqora-VERSION-x86.msi), SHA256SUMS over every
# file of the release and SHA256SUMS.sig, its signature. The key is the
# repository's test key unless VQ_RELEASE_KEY names the publisher's key file;
# VQ_RELEASE_VERSION overrides the VERSION file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist="$root/out/dist"
vlqdb="$root/out/native/vlqdb"
key=${VQ_RELEASE_KEY:-$root/publisher/keys/test-update.key}
version=${VQ_RELEASE_VERSION:-$(tr -d ' \r\n' <"$root/VERSION")}
[ -f "$key" ] || { echo "release: no key file $key" >&2; exit 1; }

# Packages of another version are no part of this release.
rm -f "$dist"/velqora-*-x64.msi "$dist"/velqora-*-x86.msi "$dist"/SHA256SUMS "$dist"/SHA256SUMS.sig
"$root/scripts/make-msi.sh" x64 "$dist/win64" "$dist/velqora-$version-x64.msi" "$version"
"$root/scripts/make-msi.sh" x86 "$dist/win32" "$dist/velqora-$version-x86.msi" "$version"
(cd "$dist" && sha256sum win64.zip win32.zip "velqora-$version-x64.msi" "velqora-$version-x86.msi" >SHA256SUMS.part &&
  mv SHA256SUMS.part SHA256SUMS)
"$vlqdb" sign --key "$key" "$dist/SHA256SUMS" >/dev/null
echo "release: $dist: win64.zip win32.zip velqora-$version-x64.msi velqora-$version-x86.msi SHA256SUMS SHA256SUMS.sig"
