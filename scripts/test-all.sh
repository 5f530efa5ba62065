#!/usr/bin/env bash
# Builds everything and runs every test: the native test programs, the same
# programs built with AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzz smoke, the programs built for Windows under Wine and the Wine checks in
# tests/wine. What does not depend on each other overlaps: the native tests
# run while the Windows builds compile, the Wine work runs in two lanes (each
# with its own prefix copied from one booted template, its own wineserver and
# its own virtual displays) while the sanitizer and fuzz builds compile.
# Every program and check runs under a time limit; one that hangs fails the
# run by name. The run's files live in their own folder under out/runs/ (see
# scripts/run-dir.sh). The last lines are each phase's time and the summary.
#
# `scripts/test-all.sh STEP...` runs only the named steps, one after another,
# against what is built (e.g. `scripts/test-all.sh native_tests`).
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
limit_build=3600

# Every result is one line of the ledger (PASS, FAIL or SKIP and a label), so
# steps that run side by side in subshells count into one summary.
ledger="$run/ledger.txt"
phases="$run/phases.txt"
: >"$ledger"
: >"$phases"
pass() { echo "PASS $1" >>"$ledger"; }
fail() { echo "FAIL $1" >>"$ledger"; }
skip() { echo "SKIP $1" >>"$ledger"; }

# phase NAME CMD...: runs CMD and notes how long it took.
phase() {
  local name=$1 start=$SECONDS code
  shift
  "$@"
  code=$?
  echo "$name $((SECONDS - start))" >>"$phases"
  return "$code"
}

# Output of steps that run side by side comes out a whole block at a time.
say() { flock "$run/print.lock" cat; }

# limited SECONDS CMD...: runs CMD under the limit; its exit code, 124 when it
# hung. Ten seconds later whatever is left of it is killed.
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
  local counts bad
  counts=$(python3 - "$file" "$label" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
label = sys.argv[2]
bad = 0
for suite in root.iter("testsuite"):
    for case in suite.iter("testcase"):
        name = label + ": " + suite.get("name") + "." + case.get("name")
        if case.find("failure") is not None or case.find("error") is not None:
            bad += 1; print("FAIL " + name)
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            print("SKIP " + name)
        elif case.get("status") == "notrun":
            print("SKIP " + name + " (disabled)")
        else:
            print("PASS " + name)
print("BAD %d" % bad)
PY
) || { fail "$label: unreadable report $file"; return; }
  grep -v '^BAD ' <<<"$counts" >>"$ledger"
  bad=$(sed -n 's/^BAD //p' <<<"$counts")
  if [ "$code" != 0 ] && [ "$bad" = 0 ]; then
    fail "$label: exit code $code after its tests passed; see $log"
    tr -d '\r' <"$log" | grep -m 20 -E 'Sanitizer|runtime error|SUMMARY' || tr -d '\r' <"$log" | tail -n 20
  fi
}

# run_program KIND LIMIT PROGRAM: runs one GoogleTest program, its report in
# the run's results/KIND. Native programs run in their build folder; Windows
# ones in the results folder, with output in a file, never a pipe: Wine's
# services, started by the first program that needs them, inherit its output
# and would keep a pipe open for good.
run_program() {
  local kind=$1 limit=$2 prog=$3
  local out="$run/results/$kind" name code start
  mkdir -p "$out"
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
  {
    echo "== $kind $name ($((SECONDS - start)) s, exit code $code)"
    tr -d '\r' <"$out/$name.log" | tail -n 3
    count_xml "$out/$name.xml" "$kind $name" "$code" "$out/$name.log" "$limit"
  } 2>&1 | say
}

# programs FOLDER PATTERN: sets progs to the test programs built in FOLDER; a
# missing build fails the run instead of passing with nothing run. The
# contract suites on an offline tree need the tree a Wine check makes: that
# check runs them (tests/wine/offline_contract_test.sh).
programs() {
  local prog
  progs=()
  for prog in "$1"/$2; do
    [ "$(basename "$prog")" = contract_offline_tests ] || progs+=("$prog")
  done
  [ ${#progs[@]} -gt 0 ] || fail "no test programs in $1"
}

# --- Builds -----------------------------------------------------------------
# Each build holds the checkout's build lock, so a second run in the same
# checkout waits instead of racing it. A finished build leaves a mark with its
# exit code, which the steps that need it wait for.
build() {
  local name=$1 start=$SECONDS code
  shift
  echo "== build $name" | say
  limited "$limit_build" flock "$root/out/build.lock" "$@" >"$run/results/build-$name.log" 2>&1
  code=$?
  echo "build-$name $((SECONDS - start))" >>"$phases"
  echo "$code" >"$run/built-$name"
  if [ "$code" = 0 ]; then
    echo "== build $name done ($((SECONDS - start)) s)" | say
  else
    fail "build $name (exit code $code; see $run/results/build-$name.log)"
    { echo "== build $name FAILED"; tail -n 40 "$run/results/build-$name.log"; } | say
  fi
  return "$code"
}

# built NAME: waits for build NAME to end; true when it succeeded.
built() {
  while [ ! -f "$run/built-$1" ]; do sleep 2; done
  [ "$(cat "$run/built-$1")" = 0 ]
}

mk=(make -C "$root" --no-print-directory)

build_native() { build native "${mk[@]}" native; }

# The builds the native tests do not need, in the order the tests want them:
# the Windows program first (the Wine lanes are the longest), then the
# sanitizer and fuzz builds, the 32-bit release last, with the installer
# packages and the signed sums of both.
build_rest() {
  build win64 "${mk[@]}" win64 dist-win64
  build native-asan "${mk[@]}" native-asan
  build fuzz "${mk[@]}" fuzzers
  build win32 "${mk[@]}" dist
}

# --- Native tests -----------------------------------------------------------
native_tests() {
  local prog
  programs "$root/out/native" '*_tests'
  for prog in "${progs[@]}"; do run_program native "$limit_native" "$prog"; done
}

# The loopback update server's own tests (Python's unittest), one result.
server_tests() {
  local script
  for script in "$root"/tests/server/*_test.py; do
    if limited 300 python3 "$script" >"$run/results/server-$(basename "$script" .py).log" 2>&1; then
      pass "server $(basename "$script" .py)"
      echo "== server $(basename "$script" .py): passed" | say
    else
      fail "server $(basename "$script" .py)"
      { echo "== server $(basename "$script" .py): FAILED"; tail -n 20 "$run/results/server-$(basename "$script" .py).log"; } | say
    fi
  done
}

sanitized_tests() {
  built native-asan || return 0
  local prog
  # -fno-sanitize-recover makes every report end the program with an error.
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  programs "$root/out/native-asan" '*_tests'
  for prog in "${progs[@]}"; do run_program native-asan "$limit_sanitized" "$prog"; done
  unset ASAN_OPTIONS UBSAN_OPTIONS
}

# Each fuzz target for a few seconds on its corpus, two at a time; a crash
# fails the run.
fuzz_smoke() {
  built fuzz || return 0
  local verdict line
  while read -r verdict line; do
    echo "$verdict $line" | say
    case $verdict in
    PASS) pass "$line" ;;
    FAIL) fail "$line" ;;
    esac
  done < <(VQ_FUZZ_JOBS=2 "$root/scripts/fuzz.sh" "${VQ_FUZZ_SMOKE_SECONDS:-5}")
}

# --- Wine -------------------------------------------------------------------
# One prefix is booted once; each lane works on its own copy of it.
template="$run/wine-template"
wine_template() {
  built win64 || return 1
  echo "== preparing a fresh Wine prefix" | say
  WINEPREFIX="$template" limited 300 "$root/scripts/wine-prefix.sh" --fresh ||
    { fail "Wine prefix could not be made"; return 1; }
  WINEPREFIX="$template" limited 60 "$root/scripts/wine-prefix.sh" --stop
}

# The Wine work, dealt to two lanes so that they end close together: each
# item goes to the lane with less work so far, longest first, by the seconds
# it took on this machine (a new check counts 20). Checks of the shipped zips
# and packages wait for the 32-bit release, so they come last in their lane.
wine_plan() {
  local prog script
  {
    for prog in "$root"/out/win64/*_tests.exe; do echo "program $prog"; done
    for script in "$root"/tests/wine/*.sh; do echo "check $script"; done
  } | python3 -c '
import sys
took = {"update_test": 108, "trusted_update_test": 100, "ui_gallery": 52,
        "clean_quarantine_test": 36, "full_scan_test": 34, "service_manager_test": 33,
        "msi_install_test": 33, "quick_scan_test": 24, "full_report_test": 24,
        "ignore_list_test": 21, "offline_same_alerts_test": 20, "nginx_update_test": 20,
        "task_manager_test": 16, "scan_options_test": 14, "language_test": 14,
        "report_manager_test": 13, "startup_pages_test": 12, "window_test": 10,
        "offline_contract_test": 10, "dist_test": 10, "do_no_harm_test": 6,
        "drive_scan_test": 3, "contract_tests": 2, "http_download_test": 2,
        "vlqdb_matches_native": 2, "http_request_test": 1, "version_info_test": 1,
        "release_test": 1}
last = {"dist_test", "release_test"}
items = [l.rstrip("\n") for l in sys.stdin if l.strip()]
def name(l):
    base = l.rsplit("/", 1)[-1]
    return base[:-3] if base.endswith(".sh") else base[:-4] if base.endswith(".exe") else base
def cost(l):
    return took.get(name(l), 20 if l.startswith("check ") else 5)
lanes = [[0, []], [0, []]]
for l in sorted((l for l in items if name(l) not in last), key=cost, reverse=True):
    lane = min(lanes, key=lambda x: x[0])
    lane[0] += cost(l); lane[1].append(l)
for l in (l for l in items if name(l) in last):
    lane = min(lanes, key=lambda x: x[0])
    lane[0] += cost(l); lane[1].append(l)
for i, (_, ls) in enumerate(lanes, 1):
    for l in ls: print(i, l)
'
}

wine_check() {
  local script=$1 name code start
  name=$(basename "$script" .sh)
  # The shipped zips and packages of both builds.
  case $name in dist_test | release_test) built win32 ;; esac
  start=$SECONDS
  limited "$limit_wine_check" bash "$script" >"$run/results/wine-$name.log" 2>&1
  code=$?
  {
    echo "== wine $name ($((SECONDS - start)) s, lane $lane)"
    cat "$run/results/wine-$name.log"
  } | say
  if [ "$code" = 0 ]; then
    pass "wine $name"
  elif [ "$code" = 124 ]; then
    fail "wine $name: timed out after $limit_wine_check s (hung)"
  else
    fail "wine $name"
  fi
}

# wine_lane N ITEM...: runs the items in this lane's own prefix.
wine_lane() {
  lane=$1
  shift
  export WINEPREFIX="$run/wine-prefix-$lane"
  rm -rf "$WINEPREFIX"
  cp -a "$template" "$WINEPREFIX" || { fail "Wine lane $lane: prefix could not be copied"; return; }
  limited 120 "$root/scripts/wine-prefix.sh" || fail "Wine lane $lane: wineserver did not start"
  export VQ_NATIVE="$root/out/native" VQ_WIN64="$root/out/win64" VQ_DIST="$root/out/dist"
  local item kind path
  for item in "$@"; do
    kind=${item%% *}
    path=${item#* }
    case $kind in
    program) run_program win64 "$limit_wine_program" "$path" ;;
    check) wine_check "$path" ;;
    esac
  done
  limited 60 "$root/scripts/wine-prefix.sh" --stop
  # The prefix is large: only the results stay.
  rm -rf "$WINEPREFIX"
}

wine_all() {
  wine_template || return 0
  local lane1=() lane2=() n item
  while read -r n item; do
    if [ "$n" = 1 ]; then lane1+=("$item"); else lane2+=("$item"); fi
  done < <(wine_plan)
  wine_lane 1 "${lane1[@]}" &
  local l1=$!
  wine_lane 2 "${lane2[@]}" &
  local l2=$!
  wait "$l1" "$l2"
  rm -rf "$template"
}

# --- After the run ----------------------------------------------------------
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
  [ ${#shots[@]} -gt 0 ] || return 0
  mkdir -p "$root/out/screenshots"
  cp -f "${shots[@]}" "$root/out/screenshots/"
}

# A run in steps (`scripts/test-all.sh native_tests wine_all`) takes what is
# built as it is.
mark_built() {
  local b
  for b in native win64 native-asan fuzz win32; do echo 0 >"$run/built-$b"; done
}

everything() {
  phase setup "${mk[@]}" setup || { fail "set-up"; return; }
  build_native || return
  build_rest &
  local builds=$!
  # The native tests while the Windows program compiles; the sanitized tests
  # and the fuzz smoke while the Wine lanes run.
  phase native-tests native_tests
  phase server-tests server_tests
  phase wine wine_all &
  local wine=$!
  phase sanitized-tests sanitized_tests
  phase fuzz-smoke fuzz_smoke
  wait "$builds"
  wait "$wine"
}

start=$SECONDS
if [ $# -eq 0 ]; then
  everything
else
  mark_built
  for step in "$@"; do
    if [ "$(type -t "$step")" = function ]; then "$step"; else fail "no step $step"; fi
  done
fi
publish_screenshots
prune_runs
echo "total $((SECONDS - start))" >>"$phases"

echo "== phases (seconds; builds and tests overlap)"
while read -r name secs; do printf '   %-20s %5d\n' "$name" "$secs"; done <"$phases"
grep '^SKIP ' "$ledger" | sed 's/^SKIP /SKIPPED: /'
grep '^FAIL ' "$ledger" | sed 's/^FAIL /FAILED: /'
passed=$(grep -c '^PASS ' "$ledger")
failed=$(grep -c '^FAIL ' "$ledger")
skipped=$(grep -c '^SKIP ' "$ledger")
echo "results: $run/results"
echo "summary: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
