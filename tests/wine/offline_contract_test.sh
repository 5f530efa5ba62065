#!/usr/bin/env bash
# The contract suites on the offline machine: this lane's Wine prefix becomes
# an offline tree (scripts/offline-tree-from-wine.sh) and the native
# contract_offline_tests runs the suites against it (VQ_OFFLINE_TREE,
# VQ_OFFLINE_USER). The suites skip what an installation that is not running
# cannot have (docs/rescue-scan.md, "Where the offline machine differs");
# everything else must pass. Without the variables every test must fail.
set -u
name=offline_contract
source "$(dirname "$0")/../../scripts/wine-check.sh"

tests="${VQ_NATIVE:-$root/out/native}/contract_offline_tests"
[ -x "$tests" ] ||
  fail "no $tests (cmake --build --preset native --target contract_offline_tests)"
timeout 300 "$root/scripts/wine-prefix.sh" || fail "no Wine prefix"

tree="$VQ_RUN_DIR/tmp/$name-tree"
# The backends' state folders go below the run's own temporary folder.
state_base="$VQ_RUN_DIR/tmp/$name-state"
cleanup() { rm -rf "$tree" "$state_base"; }
trap cleanup EXIT
cleanup
mkdir -p "$state_base"

# --- Without a tree every test fails, none is skipped ----------------------
env -u VQ_OFFLINE_TREE -u VQ_OFFLINE_USER TMPDIR="$state_base" timeout -k 5 60 "$tests" \
  --gtest_filter='ClockContract.*' >"$results/no-tree.txt" 2>&1 </dev/null
code=$?
[ "$code" != 0 ] || fail "without VQ_OFFLINE_TREE the suites passed"
grep -q 'set VQ_OFFLINE_TREE' "$results/no-tree.txt" ||
  fail "without VQ_OFFLINE_TREE the suites did not say what is missing: $(tail -n 3 "$results/no-tree.txt")"
grep -q '^\[  PASSED  \] 0 tests' "$results/no-tree.txt" && ! grep -q '^\[  SKIPPED' "$results/no-tree.txt" ||
  fail "without VQ_OFFLINE_TREE a test passed or was skipped: $(grep -E '^\[ +(OK|SKIPPED)' "$results/no-tree.txt" | head -3)"

# --- The tree ---------------------------------------------------------------
start=$SECONDS
"$root/scripts/offline-tree-from-wine.sh" "$WINEPREFIX" "$tree" >"$results/tree.txt" 2>&1 ||
  fail "no offline tree: $(tail -n 3 "$results/tree.txt")"
last=$(tail -n 1 "$results/tree.txt")
user=${last##* user: }
[ "$last" = "tree: $tree/drive_c user: $user" ] && [ -n "$user" ] ||
  fail "the tree script named another tree: $last"
# Wine links a profile's Desktop, Documents, Templates... to the Linux home;
# Windows has folders there, and the offline machine follows no link. The
# tree's links go (the prefix keeps its own: the tree holds hard links).
find "$tree/drive_c" -type l >"$results/links.txt"
while IFS= read -r link; do
  rm -f "$link" && mkdir "$link" || fail "could not make $link a folder"
done <"$results/links.txt"
echo "offline tree: $((SECONDS - start)) s ($(head -n 1 "$results/tree.txt")); $(grep -c . "$results/links.txt") links made folders"

# --- The suites ---------------------------------------------------------------
start=$SECONDS
VQ_OFFLINE_TREE="$tree/drive_c" VQ_OFFLINE_USER="$user" TMPDIR="$state_base" \
  timeout -k 5 300 "$tests" --gtest_brief=1 --gtest_output="xml:$results/contract.xml" \
  >"$results/contract.txt" 2>&1 </dev/null
code=$?
secs=$((SECONDS - start))
[ -s "$results/contract.xml" ] || fail "no results (exit code $code): $(tail -n 5 "$results/contract.txt")"
counts=$(python3 - "$results/contract.xml" 2>"$results/failed.txt" <<'PY'
import sys, xml.etree.ElementTree as ET
passed = skipped = failed = 0
suites = set()
for suite in ET.parse(sys.argv[1]).getroot().iter("testsuite"):
    for case in suite.iter("testcase"):
        suites.add(suite.get("name"))
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
            print("failed: %s.%s" % (suite.get("name"), case.get("name")), file=sys.stderr)
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            skipped += 1
        else:
            passed += 1
print(len(suites), passed, skipped, failed)
PY
) || fail "unreadable results $results/contract.xml"
read -r suites passed skipped failed <<<"$counts"
echo "contract_offline_tests: $secs s, exit code $code; $suites suites, $passed passed, $skipped skipped, $failed failed"
[ "$failed" = 0 ] && [ "$code" = 0 ] ||
  fail "the contract suites failed on the offline tree: $(tr '\n' ' ' <"$results/failed.txt")(see $results/contract.txt)"
[ "$passed" -gt 0 ] || fail "no contract test ran on the offline tree"

# Each backend removed its scratch folder and its state folder.
left=$(find "$tree/drive_c" -maxdepth 1 -name 'vq-contract-*' | head -n 3)
[ -z "$left" ] || fail "scratch folders were left on the tree: $left"
[ -z "$(ls -A "$state_base")" ] || fail "state folders were left: $(ls "$state_base" | head -n 3)"
# ... its scratch key and the services it installed.
hive_user=$(find "$tree/drive_c/users" -maxdepth 2 -name NTUSER.DAT -path "*/$user/*" | head -n 1)
hivexget "$hive_user" 'Software\VelqoraContract' >/dev/null 2>&1 &&
  fail "the scratch keys were left in $hive_user"
hivexregedit --export "$tree/drive_c/windows/system32/config/SYSTEM" 'ControlSet001\Services' \
  >"$results/services.reg" 2>&1 || fail "hivexregedit could not read the tree's SYSTEM hive"
grep -q 'Services\\VqContract' "$results/services.reg" && fail "the installed services were left in SYSTEM"
echo "PASS $name: $passed contract tests of $suites suites pass on an offline tree made from the Wine prefix, $skipped skipped as the offline machine differs"
