#!/usr/bin/env bash
# Compiler launcher of every build: ccache with its cache outside the checkout
# (its default, ~/.cache/ccache), so a fresh clone of the same sources reuses
# what an earlier checkout compiled. Paths under the checkout are hashed
# relative to it; without ccache the compiler runs directly.
root=$(cd "$(dirname "$0")/.." && pwd)
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  exec ccache "$@"
fi
exec "$@"
