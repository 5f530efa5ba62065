#!/usr/bin/env bash
# Runs every test: the native test programs, the same programs built for
# Windows under Wine (one fresh prefix and one wineserver for the whole run),
# then the Wine scripts in tests/wine (window test, tool comparisons).
# The last line is the summary.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
results="$root/out/test-results"
rm -rf "$results"
mkdir -p "$results/native" "$results/win64"

passed=0
failed=0
failures=()

# count_xml FILE LABEL: adds the gtest results of one XML report.
count_xml() {
  local file=$1 label=$2
  if [ ! -s "$file" ]; then
    failed=$((failed + 1)); failures+=("$label: no result (crashed?)"); return
  fi
  local counts
  counts=$(python3 - "$file" <<'PY'
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
tests = int(r.get("tests", 0)); fails = int(r.get("failures", 0)) + int(r.get("errors", 0))
disabled = int(r.get("disabled", 0)); skipped = int(r.get("skipped", 0) or 0)
names = [s.get("name") + "." + c.get("name") for s in r for c in s if c.find("failure") is not None]
print(tests - disabled - skipped - fails, fails)
for n in names: print(n)
PY
)
  local ok bad
  read -r ok bad <<<"$(head -n1 <<<"$counts")"
  passed=$((passed + ok)); failed=$((failed + bad))
  while read -r name; do [ -n "$name" ] && failures+=("$label: $name"); done < <(tail -n +2 <<<"$counts")
}

run_suite() { # run_suite KIND DIR PROGRAM...
  local kind=$1 dir=$2; shift 2
  local prog name
  for prog in "$@"; do
    name=$(basename "$prog"); name=${name%.exe}
    echo "== $kind $name"
    if [ "$kind" = native ]; then
      (cd "$dir" && "$prog" --gtest_brief=1 --gtest_output="xml:$results/native/$name.xml") \
        >"$results/native/$name.log" 2>&1
      tail -n 3 "$results/native/$name.log"
    else
      # Windows programs get a relative report path: the working folder is the results folder.
      # Output goes to a file, never a pipe: Wine's services, started by the first program
      # that needs them, inherit its output and would keep a pipe open for good.
      (cd "$results/win64" && "$root/scripts/wine-exec.sh" "$prog" --gtest_brief=1 \
        --gtest_output="xml:$name.xml") >"$results/win64/$name.log" 2>&1
      tr -d '\r' <"$results/win64/$name.log" | tail -n 3
    fi
    count_xml "$results/$kind/$name.xml" "$kind $name"
  done
}

shopt -s nullglob
native_progs=("$root"/out/native/*_tests)
run_suite native "$root/out/native" "${native_progs[@]}"

# Each fuzz target for a few seconds on its corpus; a crash fails the run.
echo "== fuzz"
while read -r verdict line; do
  echo "$verdict $line"
  case $verdict in
    PASS) passed=$((passed + 1)) ;;
    FAIL) failed=$((failed + 1)); failures+=("$line") ;;
  esac
done < <("$root/scripts/fuzz.sh" "${VQ_FUZZ_SMOKE_SECONDS:-5}")

echo "== preparing a fresh Wine prefix"
export WINEPREFIX="$root/out/wine/prefix"
"$root/scripts/wine-prefix.sh" --fresh
trap '"$root/scripts/wine-prefix.sh" --stop' EXIT

win_progs=("$root"/out/win64/*_tests.exe)
run_suite win64 "$root/out/win64" "${win_progs[@]}"

export VQ_NATIVE="$root/out/native" VQ_WIN64="$root/out/win64"
for script in "$root"/tests/wine/*.sh; do
  name=$(basename "$script" .sh)
  echo "== wine $name"
  if bash "$script"; then passed=$((passed + 1)); else failed=$((failed + 1)); failures+=("wine $name"); fi
done

"$root/scripts/wine-prefix.sh" --stop
trap - EXIT

for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "summary: $passed tests passed, $failed failed"
[ "$failed" -eq 0 ]
