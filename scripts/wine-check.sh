# Sourced by a Wine check. Before sourcing set `name` (the check's name, for
# its results folder); afterwards the check has:
#   root, build      the checkout and the win64 build folder
#   results          this check's own results folder
#   fail MESSAGE...  prints "FAIL name: MESSAGE" and exits 1
# and the Wine environment (WINEPREFIX, the loader) of this run.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VQ_WIN64:-$root/out/win64}"
source "$root/scripts/run-dir.sh"
source "$root/scripts/wine-env.sh"
vq_run_dir || { echo "FAIL $name: no run folder"; exit 1; }
results="$VQ_RUN_DIR/results/$name"
mkdir -p "$results"
fail() { echo "FAIL $name: $*"; exit 1; }
