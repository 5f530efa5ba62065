#!/usr/bin/env bash
# Runs every test: the native test programs, the same programs built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the programs built for
# Windows under Wine (one fresh prefix and one wineserver for the whole run),
# then the Wine checks in tests/wine. Every program and check runs under a time
# limit; one that hangs fails the run by name. The run's files live in their
# own folder under out/runs/ (see scripts/run-dir.sh). The last line is the
# summary.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/run-dir.sh"
vq_run_dir || { echo "no run folder under $root/out/runs" >&2; exit 1; }
run=$VQ_RUN_DIR
export TMPDIR="$run/tmp"
ln -sfn "$(basename "$run")" "$root/out/runs/latest"
echo "== this run's files: $run (out/runs/latest points to the newest run)"
shopt -s nullglob

# Time limits in seconds, per kind of program.
limit_native=300
limit_sanitized=600
limit_wine_program=600
limit_wine_check=600

passed=0
failed=0
skipped=0
failures=()
skips=()

fail() { failed=$((failed + 1)); failures+=("$1"); }

# limited SECONDS CMD...: runs CMD under the limit; its exit code, 124 when it
# hung. A second later whatever is left of it is killed.
limited() { timeout -k 10 "$@"; }

# count_xml FILE LABEL CODE LOG LIMIT: adds the GoogleTest results of one
# program's XML report; a hang, a crash or a non-zero exit after passing tests
# (a sanitizer's report at exit) fails too.
count_xml() {
  local file=$1 label=$2 code=$3 log=$4 limit=$5
  if [ "$code" = 124 ]; then
    fail "$label: timed out after $limit s (hung)"
    return
  fi
  if [ ! -s "$file" ]; then
    fail "$label: no result, exit code $code (crashed?); see $log"
    tr -d '\r' <"$log" | tail -n 20
    return
  fi
  local counts ok bad skip kind name
  counts=$(python3 - "$file" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ok = bad = skip = 0
lines = []
for suite in root.iter("testsuite"):
    for case in suite.iter("testcase"):
        name = suite.get("name") + "." + case.get("name")
        if case.find("failure") is not None or case.find("error") is not None:
            bad += 1; lines.append("F " + name)
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            skip += 1; lines.append("S " + name)
        elif case.get("status") == "notrun":
            skip += 1; lines.append("S " + name + " (disabled)")
        else:
            ok += 1
print(ok, bad, skip)
print("\n".join(lines))
PY
) || { fail "$label: unreadable report $file"; return; }
  read -r ok bad skip <<<"$(head -n1 <<<"$counts")"
  passed=$((passed + ok))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  while read -r kind name; do
    case $kind in
    F) failures+=("$label: $name") ;;
    S) skips+=("$label: $name") ;;
    esac
  done < <(tail -n +2 <<<"$counts")
  if [ "$code" != 0 ] && [ "$bad" = 0 ]; then
    fail "$label: exit code $code after its tests passed; see $log"
    tr -d '\r' <"$log" | grep -m 20 -E 'Sanitizer|runtime error|SUMMARY' || tr -d '\r' <"$log" | tail -n 20
  fi
}

# run_programs KIND LIMIT PROGRAM...: runs GoogleTest programs, one report
# each in the run's results/KIND. Native programs run in their build folder;
# Windows ones in the results folder, with output in a file, never a pipe:
# Wine's services, started by the first program that needs them, inherit its
# output and would keep a pipe open for good.
run_programs() {
  local kind=$1 limit=$2
  shift 2
  local out="$run/results/$kind" prog name code start
  mkdir -p "$out"
  for prog in "$@"; do
    name=$(basename "$prog")
    name=${name%.exe}
    start=$SECONDS
    case $kind in
    win64)
      (cd "$out" && limited "$limit" "$root/scripts/wine-exec.sh" "$prog" --gtest_brief=1 \
        --gtest_output="xml:$name.xml") >"$out/$name.log" 2>&1 ;;
    *)
      (cd "$(dirname "$prog")" && limited "$limit" "$prog" --gtest_brief=1 \
        --gtest_output="xml:$out/$name.xml") >"$out/$name.log" 2>&1 ;;
    esac
    code=$?
    echo "== $kind $name ($((SECONDS - start)) s, exit code $code)"
    tr -d '\r' <"$out/$name.log" | tail -n 3
    count_xml "$out/$name.xml" "$kind $name" "$code" "$out/$name.log" "$limit"
  done
}

# programs FOLDER PATTERN: sets progs to the test programs built in FOLDER; a
# missing build fails the run instead of passing with nothing run.
programs() {
  progs=("$1"/$2)
  [ ${#progs[@]} -gt 0 ] || fail "no test programs in $1"
}

native_tests() {
  programs "$root/out/native" '*_tests'
  run_programs native "$limit_native" "${progs[@]}"
}

# The loopback update server's own tests (Python's unittest), one result.
server_tests() {
  local script
  for script in "$root"/tests/server/*_test.py; do
    echo "== server $(basename "$script" .py)"
    if limited 300 python3 "$script"; then
      passed=$((passed + 1))
    else
      fail "server $(basename "$script" .py)"
    fi
  done
}

sanitized_tests() {
  # -fno-sanitize-recover makes every report end the program with an error.
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  programs "$root/out/native-asan" '*_tests'
  run_programs native-asan "$limit_sanitized" "${progs[@]}"
  unset ASAN_OPTIONS UBSAN_OPTIONS
}

# Each fuzz target for a few seconds on its corpus; a crash fails the run.
fuzz_smoke() {
  local verdict line
  echo "== fuzz"
  while read -r verdict line; do
    echo "$verdict $line"
    case $verdict in
    PASS) passed=$((passed + 1)) ;;
    FAIL) fail "$line" ;;
    esac
  done < <("$root/scripts/fuzz.sh" "${VQ_FUZZ_SMOKE_SECONDS:-5}")
}

wine_start() {
  echo "== preparing a fresh Wine prefix"
  export WINEPREFIX="$run/wine-prefix"
  limited 300 "$root/scripts/wine-prefix.sh" --fresh || fail "Wine prefix could not be made"
  trap wine_stop EXIT
}

# The prefix is large: only the results stay.
wine_stop() {
  limited 60 "$root/scripts/wine-prefix.sh" --stop
  rm -rf "$WINEPREFIX"
  trap - EXIT
}

wine_tests() {
  programs "$root/out/win64" '*_tests.exe'
  run_programs win64 "$limit_wine_program" "${progs[@]}"
}

wine_checks() {
  export VQ_NATIVE="$root/out/native" VQ_WIN64="$root/out/win64" VQ_DIST="$root/out/dist"
  local script name code start
  for script in "$root"/tests/wine/*.sh; do
    name=$(basename "$script" .sh)
    echo "== wine $name"
    start=$SECONDS
    limited "$limit_wine_check" bash "$script"
    code=$?
    echo "   ($((SECONDS - start)) s)"
    if [ "$code" = 0 ]; then
      passed=$((passed + 1))
    elif [ "$code" = 124 ]; then
      fail "wine $name: timed out after $limit_wine_check s (hung)"
    else
      fail "wine $name"
    fi
  done
}

# Old runs' folders go, the newest few stay for a look.
prune_runs() {
  local old
  find "$root/out/runs" -mindepth 1 -maxdepth 1 -type d -printf '%T@ %p\n' | sort -rn |
    tail -n +6 | while read -r _ old; do
    [ "$old" = "$run" ] || rm -rf "$old"
  done
}

# The screenshots of the run are copied to out/screenshots as well, where a
# reader looks first; the run's folder keeps its own.
publish_screenshots() {
  local shots=("$run"/screenshots/*.png)
  [ -e "${shots[0]}" ] || return 0
  mkdir -p "$root/out/screenshots"
  cp -f "${shots[@]}" "$root/out/screenshots/"
}

# The steps in order; `scripts/test-all.sh STEP...` runs only the named ones.
steps=(native_tests server_tests fuzz_smoke sanitized_tests wine_start wine_tests wine_checks wine_stop publish_screenshots prune_runs)
[ $# -eq 0 ] || steps=("$@")
for step in "${steps[@]}"; do
  if [ "$(type -t "$step")" = function ]; then "$step"; else fail "no step $step"; fi
done

for f in "${skips[@]}"; do echo "SKIPPED: $f"; done
for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "results: $run/results"
echo "summary: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
