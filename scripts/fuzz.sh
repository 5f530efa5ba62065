#!/usr/bin/env bash
# Runs the libFuzzer targets built by `make fuzzers` (out/fuzz/fuzz_*).
#   scripts/fuzz.sh SECONDS [TARGET...]
# Each target runs SECONDS on its seed corpus (fuzz/corpus/<target>, never
# written) plus a working corpus under out/fuzz/corpus/<target> that keeps
# what earlier runs found. One line per target: PASS or FAIL with the
# executions and coverage; a crash input lands in out/fuzz/artifacts/.
# Exits non-zero when any target failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$root/out/fuzz"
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

status=0
for target in "${targets[@]}"; do
  prog="$build/fuzz_$target"
  seeds="$root/fuzz/corpus/$target"
  work="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$work"
  if [ ! -x "$prog" ] || [ ! -d "$seeds" ]; then
    echo "FAIL fuzz $target: missing program or seed corpus"
    status=1
    continue
  fi
  dict=()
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
  else
    artifact=$(grep -o 'Test unit written to [^ ]*' "$log" | tail -n 1 | sed 's/Test unit written to //')
    reason=$(grep -m1 -E 'check failed|ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error' "$log")
    [ "$rc" -eq 124 ] && reason="timed out after $((seconds + 120)) s (hung)"
    echo "FAIL fuzz $target: ${reason:-exit $rc} (input: ${artifact:-none}; log: $log)"
    status=1
  fi
done
exit $status
