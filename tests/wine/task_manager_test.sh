#!/usr/bin/env bash
# The main window's Task Manager page as a user works it: a program started
# in the prefix is listed by its full path; ticked and ended with "End Task"
# (answered Yes) it is gone, and its file stays. Started again, ended with
# "Delete process from your hard drive!" ticked, it is gone as well, and its
# file is deleted or, while its process still holds it, named in an error
# box. Screenshot of the page.
set -u
name=task_manager
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

drive="$WINEPREFIX/drive_c"
work="$drive/vq-tasks"
task="$work/vqtaskend.exe"
task_win='C:\vq-tasks\vqtaskend.exe'
running=
cleanup() {
  [ -n "$running" ] && kill "$running" 2>/dev/null
  rm -rf "$work"
  finish
}
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$work"
cp "$build/idle_process.exe" "$task" || fail "no idle_process.exe in $build"

start_task() {
  (cd "$work" && exec timeout -k 5 300 "$root/scripts/wine-exec.sh" "$task_win" 240) &
  running=$!
  wait_process "$running" || fail "the program to end did not start"
}
# The program ended within 10 s.
task_ended() {
  for _ in $(seq 1 20); do
    kill -0 "$running" 2>/dev/null || { running=; return 0; }
    sleep 0.5
  done
  return 1
}
rows() {
  helper list_rows.exe "$main" rows.raw || return 1
  tr -d '\r' <"$results/rows.raw" >"$results/rows.txt"
}
# The page lists the program (wanted=1) or not (wanted=0) within 10 s. "End
# Task" does not wait for the program to end, so its own refresh may still
# list it: the user refreshes again.
listed() {
  for _ in $(seq 1 20); do
    if rows; then
      if grep -qiF "$task_win" "$results/rows.txt"; then
        [ "$1" = 1 ] && return 0
        helper click_button.exe "$main" "Refresh" >/dev/null 2>&1
      else [ "$1" = 0 ] && return 0; fi
    fi
    sleep 0.5
  done
  return 1
}
end_task() {
  helper list_click.exe "$main" "$task_win" check || fail "could not tick the row of $task_win"
  helper click_button.exe "$main" "End Task" || fail "no 'End Task' button"
  click_when_shown "Question" "Yes" || fail "no question before ending the task"
}

start_task
main="Velqora Pro - SE"
start_main "$build" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Task Manager" || fail "no 'Task Manager' button"
listed 1 || fail "the Task Manager page does not list $task_win: $(cat "$results/rows.txt" 2>/dev/null)"
echo "listed: $(grep -iF "$task_win" "$results/rows.txt")"
timeout 30 import -window root "$VQ_RUN_DIR/screenshots/task_manager_page.png" || fail "screenshot failed"
helper window_texts.exe "$main" texts.raw && tr -d '\r' <"$results/texts.raw" >"$results/texts.txt" ||
  fail "could not read the main window's texts"
grep -qE ': Active processes \([1-9][0-9]*\)\.$' "$results/texts.txt" ||
  fail "the label does not count the processes: $(grep -F 'Active' "$results/texts.txt")"

end_task
task_ended || fail "$task_win still runs 10 s after End Task"
listed 0 || fail "the page still lists $task_win after End Task"
[ -f "$task" ] || fail "the file was deleted although the box was not ticked"
echo "ended, file kept"

start_task
helper click_button.exe "$main" "Delete process from your hard drive!" ||
  fail "no 'Delete process from your hard drive!' check box"
helper click_button.exe "$main" "Refresh" || fail "no 'Refresh' button"
listed 1 || fail "Refresh does not list the program started again"
end_task
task_ended || fail "$task_win still runs 10 s after End Task with deletion"
deleted=0
for _ in $(seq 1 20); do
  [ -f "$task" ] || { deleted=1; break; }
  # The deletion comes right after the termination request: a file its
  # process still holds gives the error box.
  if helper window_texts.exe "Error" error.raw; then
    tr -d '\r' <"$results/error.raw" >"$results/error.txt"
    grep -qF "Cannot delete process $task_win" "$results/error.txt" ||
      fail "an error box without the path: $(cat "$results/error.txt")"
    helper click_button.exe "Error" "OK" || fail "could not close the error box"
    echo "the file was still held: error box named it"
    break
  fi
  sleep 0.5
done
[ "$deleted" = 1 ] && echo "ended, file deleted"
[ "$deleted" = 1 ] || [ -f "$results/error.txt" ] || fail "the file is there and no error box named it"
listed 0 || fail "the page still lists $task_win after End Task with deletion"

helper close_window.exe "$main" || fail "could not ask the main window to close"
wait_exit || fail "program did not end within 30 s after its window closed"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS $name: End Task ends the ticked program, with the box ticked its file goes too"
