#!/usr/bin/env bash
# Runs the libFuzzer targets built by `make fuzzers` (out/native-asan/fuzz_*).
#   scripts/fuzz.sh SECONDS [TARGET...]
# Each target runs SECONDS on its seed corpus (fuzz/corpus/<target>, never
# written) plus a working corpus under out/native-asan/corpus/<target> that keeps
# what earlier runs found. One line per target: PASS or FAIL with the
# executions and coverage; a crash input lands in out/native-asan/artifacts/.
# Exits non-zero when any target failed. VQ_FUZZ_JOBS=N runs N targets at a
# time.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$root/out/native-asan"
mkdir -p "$build/logs" "$build/artifacts"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for prog in "$build"/fuzz_*; do
    [ -x "$prog" ] && targets+=("$(basename "$prog" | sed 's/^fuzz_//')")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "FAIL fuzz: no targets in $build (run make fuzzers)"
  exit 1
fi

# fuzz_one TARGET: one line, PASS or FAIL; exit status 1 on FAIL.
fuzz_one() {
  local target=$1
  local prog="$build/fuzz_$target" seeds="$root/fuzz/corpus/$target" work="$build/corpus/$target"
  local log="$build/logs/$target.log" rc runs cov ft corpus artifact reason
  mkdir -p "$work"
  if [ ! -x "$prog" ] || [ ! -d "$seeds" ]; then
    echo "FAIL fuzz $target: missing program or seed corpus"
    return 1
  fi
  local dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  # -timeout: one input that takes this long is a hang and fails the run;
  # the outer limit catches a target that never ends at all.
  timeout -k 10 $((seconds + 120)) "$prog" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "${dict[@]}" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  corpus=$(find "$work" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "PASS fuzz $target: ${runs:-?} executions in ${seconds}s, coverage ${cov:-?} edges, ${ft:-?} features, corpus $corpus"
    return 0
  fi
  artifact=$(grep -o 'Test unit written to [^ ]*' "$log" | tail -n 1 | sed 's/Test unit written to //')
  reason=$(grep -m1 -E 'check failed|ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error' "$log")
  [ "$rc" -eq 124 ] && reason="timed out after $((seconds + 120)) s (hung)"
  echo "FAIL fuzz $target: ${reason:-exit $rc} (input: ${artifact:-none}; log: $log)"
  return 1
}

# VQ_FUZZ_JOBS targets run at a time (default 1); each prints its line whole.
jobs_max=${VQ_FUZZ_JOBS:-1}
status=0
pids=()
reap() {
  local pid
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  pids=()
}
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  pids+=($!)
  [ ${#pids[@]} -lt "$jobs_max" ] || reap
done
reap
exit $status
