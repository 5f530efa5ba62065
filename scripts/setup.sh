#!/usr/bin/env bash
# Installs what the three builds and the tests need, once. A second run only
# checks and returns within seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/out/deps"
mkdir -p "$deps"

packages=(cmake ninja-build g++ make pkg-config dpkg-dev
  libbz2-dev zlib1g-dev libgcrypt20-dev libgtest-dev libbenchmark-dev googletest bzip2
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  libz-mingw-w64-dev libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev
  wine wine64 xvfb x11-utils imagemagick python3 nginx-light
  clang-14 libclang-rt-14-dev ccache msitools wixl
  libhivex-dev libhivex-bin libwin-hivex-perl)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# bzip2 for the Windows builds comes from Debian's own source package. The
# source entries are derived from the machine's apt sources, so no host name
# is written here.
if [ ! -f "$deps/bzip2-src/bzlib.c" ]; then
  src_list=/etc/apt/sources.list.d/velqora-deb-src.sources
  if [ ! -f "$src_list" ]; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' \
        | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/velqora-deb-src.list >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  work="$deps/bzip2-pkg"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq --download-only bzip2 && dpkg-source -x --no-check ./*.dsc src >/dev/null)
  rm -rf "$deps/bzip2-src"
  mv "$work/src" "$deps/bzip2-src"
  rm -rf "$work"
fi

echo "setup: everything in place"
