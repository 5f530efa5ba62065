# Sourced by a Wine check that drives the program's windows. Before sourcing
# set `name` (the check's name, for its results folder and screenshot);
# afterwards the check has:
#   root, build           the checkout and the win64 build folder
#   results, shot         this check's results folder and screenshot path
#   fail MESSAGE...       prints "FAIL name: MESSAGE" and exits 1 (wine-check.sh)
#   helper PROGRAM ARGS   a helper program of the build, run in `results`
#   start_program DIR     starts velqora.exe from DIR in the background (pid)
#   wait_window TITLE     waits up to 60 s for a top-level window titled TITLE
#   click_when_shown WINDOW BUTTON   clicks a button once it is visible
#   wait_exit             waits up to 30 s for the program to end; sets `code`
# and a virtual display with a freshly started Wine, both ended on exit.
source "$(dirname "${BASH_SOURCE[0]}")/wine-check.sh"
shot="$VQ_RUN_DIR/screenshots/$name.png"
source "$root/scripts/xvfb.sh"
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  xvfb_stop
}
trap finish EXIT
xvfb_start || fail "no virtual display"
timeout 120 "$root/scripts/wine-prefix.sh" --restart || fail "Wine did not restart"

# The helpers run in this check's own folder, so their output files are never
# shared with another run.
helper() { (cd "$results" && timeout -k 5 60 "$root/scripts/wine-exec.sh" "$build/$1" "${@:2}"); }

start_program() {
  (cd "$1" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" velqora.exe 2>"$results/velqora.stderr") &
  pid=$!
}

wait_window() {
  for _ in $(seq 1 120); do
    xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\"" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

# click_when_shown WINDOW BUTTON: clicks the button once it is visible (a
# page switch before it may take a moment), trying for up to 10 s.
click_when_shown() {
  for _ in $(seq 1 20); do
    helper click_button.exe "$1" "$2" && return 0
    sleep 0.5
  done
  return 1
}

wait_exit() {
  code=
  for _ in $(seq 1 60); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      pid=
      return 0
    fi
    sleep 0.5
  done
  return 1
}
