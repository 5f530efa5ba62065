# Sourced by a Wine check that drives the program's windows. Before sourcing
# set `name` (the check's name, for its results folder and screenshot);
# afterwards the check has:
#   root, build           the checkout and the win64 build folder
#   results, shot         this check's results folder and screenshot path
#   fail MESSAGE...       prints "FAIL name: MESSAGE" and exits 1 (wine-check.sh)
#   helper PROGRAM ARGS   a helper program of the build, run in `results`
#   start_program DIR     starts velqora.exe from DIR in the background (pid)
#   start_main DIR TITLE  the same, then waits up to 120 s for its main window
#                         titled TITLE; a start that ended without any window
#                         is made once more
#   wait_window TITLE     waits up to 60 s for a top-level window titled TITLE
#   window_ids TITLE      the X ids of the shown windows titled TITLE
#   wait_gone TITLE [ID...]   waits up to 30 s until no window titled TITLE
#                         (or none of those ids) is shown
#   click_when_shown WINDOW BUTTON   clicks a button once it is visible
#   click_to_close WINDOW BUTTON     the same, then waits until the window went
#   wait_text WINDOW TEXT [NAME]  waits up to 30 s until a control text of
#                         WINDOW holds TEXT (all texts in $results/NAME.txt,
#                         default texts)
#   wait_rows WINDOW TEXT [NAME]  the same for the rows of its lists (default
#                         rows)
#   wait_until SECONDS COMMAND...    runs COMMAND until it succeeds
#   wait_process PID      waits until the Windows program started in the
#                         background as PID (through wine-exec.sh) runs
#   wait_exit             waits up to 30 s for the program to end; sets `code`
# and a virtual display with a freshly started Wine, both ended on exit.
source "$(dirname "${BASH_SOURCE[0]}")/wine-check.sh"
shot="$VQ_RUN_DIR/screenshots/$name.png"
source "$root/scripts/xvfb.sh"
pid=
# A failed check says what was on the display and what the program wrote
# to its error stream, as a rare failure cannot be run again to look.
fail() {
  echo "FAIL $name: $*"
  echo "windows on the display:"
  xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*"' | sort | uniq -c | sed 's/^/  /' | head -30
  if [ -n "$pid" ]; then
    kill -0 "$pid" 2>/dev/null && echo "the program still runs" || echo "the program has ended"
  fi
  [ -s "$results/velqora.stderr" ] && { echo "its error stream ends:"; tail -15 "$results/velqora.stderr"; }
  exit 1
}
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  xvfb_stop
}
trap finish EXIT
xvfb_start || fail "no virtual display"
timeout 120 "$root/scripts/wine-prefix.sh" --restart || fail "Wine did not restart"

# The helpers run in this check's own folder, so their output files are never
# shared with another run.
# A window closed while the program's start-up update check (two seconds
# after start) still runs can leave the program running: closes wait until
# the check has had time to end.
started_at=
helper() {
  if [ "$1" = close_window.exe ] && [ -n "$started_at" ]; then
    local left=$((started_at + 5 - SECONDS))
    [ "$left" -gt 0 ] && sleep "$left"
  fi
  (cd "$results" && timeout -k 5 60 "$root/scripts/wine-exec.sh" "$build/$1" "${@:2}")
}

start_program() {
  (cd "$1" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" velqora.exe 2>"$results/velqora.stderr") &
  pid=$!
  started_at=$SECONDS
}

# A busy machine can take long over the first start in a fresh Wine, and Wine
# now and then ends a start before the program runs at all (exit code 1, no
# output): such a start is made once more.
start_main() {
  local dir=$1 title=$2 attempt end
  for attempt in 1 2; do
    start_program "$dir"
    end=$((SECONDS + 120))
    until xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; do
      if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null
        echo "the program ended before showing a window (attempt $attempt, exit code $?)"
        pid=
        continue 2
      fi
      [ "$SECONDS" -lt "$end" ] || return 1
      sleep 0.2
    done
    return 0
  done
  return 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds,
# for up to SECONDS (counted in wall time, so slow helpers do not stretch it).
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# The X ids of the windows titled TITLE that are mapped (a hidden window of
# the program keeps its X window).
window_ids() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
}
window_shown() { [ -n "$(window_ids "$1")" ]; }

wait_window() {
  local end=$((SECONDS + 60))
  until xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\""; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# wait_gone TITLE [ID...]: with ids, those windows only, as a new box of the
# same title may follow at once; polled finely not to miss the gap.
wait_gone() {
  local title=$1 end=$((SECONDS + 30)) left
  shift
  while :; do
    if [ $# = 0 ]; then
      window_shown "$title" || return 0
    else
      left=$(window_ids "$title")
      left=$(for id in "$@"; do grep -qxF "$id" <<<"$left" && echo "$id"; done)
      [ -z "$left" ] && return 0
    fi
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# click_when_shown WINDOW BUTTON: clicks the button once it is visible (a
# page switch before it may take a moment), trying for up to 30 s.
click_when_shown() {
  wait_until 30 helper click_button.exe "$1" "$2"
}

# click_to_close WINDOW BUTTON: clicks a button that closes its window (a
# box's OK), then waits until that very window is no longer shown.
click_to_close() {
  local ids= end=$((SECONDS + 30))
  while :; do
    ids=$(window_ids "$1")
    helper click_button.exe "$1" "$2" && break
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
  # Not mapped yet when clicked: any window of the title.
  [ -n "$ids" ] || { wait_gone "$1"; return; }
  # shellcheck disable=SC2086
  wait_gone "$1" $ids
}

# wait_text WINDOW TEXT [NAME]: the window may still be filling in its
# controls, or not be shown yet.
wait_text() {
  wait_until 30 read_holding window_texts.exe "$1" "$2" "${3:-texts}"
}
wait_rows() {
  wait_until 30 read_holding list_rows.exe "$1" "$2" "${3:-rows}"
}
read_holding() { # HELPER WINDOW TEXT NAME
  helper "$1" "$2" "$4.raw" >/dev/null 2>&1 &&
    tr -d '\r' <"$results/$4.raw" >"$results/$4.txt" && grep -qF -- "$3" "$results/$4.txt"
}

# wait_process PID: PID is the background `timeout` that runs wine-exec.sh;
# its child is the Wine process, whose command line turns from the loader's
# into the Windows program's once that is loaded.
wait_process() {
  wait_until 60 windows_program_runs "$1"
}
windows_program_runs() {
  local child
  kill -0 "$1" 2>/dev/null || return 1
  child=$(pgrep -P "$1" | head -n1)
  [ -n "$child" ] && tr '\0' '\n' <"/proc/$child/cmdline" 2>/dev/null | head -n1 | grep -qi '^[^/].*\.exe$'
}

wait_exit() {
  code=
  local end=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
  wait "$pid"
  code=$?
  pid=
}
