# Sourced: every test run keeps its files (results, screenshots, temporary
# files, Wine prefix) in its own folder under out/runs/, so two runs in one
# checkout never share a path. A script started by scripts/test-all.sh uses
# that run's folder (VQ_RUN_DIR); one started alone makes its own.
vq_run_dir() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [ -z "${VQ_RUN_DIR:-}" ]; then
    mkdir -p "$root/out/runs"
    VQ_RUN_DIR=$(mktemp -d "$root/out/runs/$(date +%Y%m%d-%H%M%S)-XXXX") || return 1
    export VQ_RUN_DIR
  fi
  mkdir -p "$VQ_RUN_DIR/results" "$VQ_RUN_DIR/screenshots" "$VQ_RUN_DIR/tmp"
}
