#!/usr/bin/env bash
# Drives the service manager and the Runtime & Process Manager as a user
# does, in one run of the program, and checks each change on the machine:
# - the services listing gets every service whatever buffer it starts with;
# - the main window's Service Manager page lists Wine's own services and a
#   test service of ours;
# - in the Runtime & Process Manager the test service is started, stopped and
#   set to disabled, automatic and manual through the buttons and the
#   "Startup mode" menu (sc query, and the service's Start value, after each:
#   Wine 8's sc has no "qc");
# - with a second test service running that depends on the first, Stop asks
#   first, naming it: No leaves both running, Yes stops both;
# - a Run value of the user is unticked into Run_Bak by a click on its check
#   box and ticked back (reg query after each); a shortcut in the user's
#   Startup folder shows with its target;
# - a System.ini line is commented out and another uncommented by clicks on
#   their check boxes (the file after each);
# - message WM_USER + 9 to the Runtime & Process Manager ends the program.
# Saves a screenshot of each tab and of the Service Manager page.
set -u
name=service_manager
source "$(dirname "$0")/../../scripts/wine-window-check.sh"

main="Velqora Pro - SE"
manager="Runtime & Process Manager"
svc=VqWineTestSvc
svc_display="Velqora Wine Test Service"
dep=VqWineTestDep
dep_display="Velqora Wine Dependent Service"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
bak_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run_Bak'
value=VqWineRun
data='C:\windows\notepad.exe /vq-wine-run'
link_name=VqWineLink.lnk
svc_dir="$WINEPREFIX/drive_c/vq-wine-test"
windir="$WINEPREFIX/drive_c/windows"
shots="$VQ_RUN_DIR/screenshots"
mkdir -p "$shots"

wine_cmd() { timeout 60 "$root/scripts/wine-exec.sh" "$@" 2>/dev/null | tr -d '\r'; }
reg() { wine_cmd reg "$@" >/dev/null; }
sc() { wine_cmd sc "$@"; }
screenshot() { timeout 30 import -window root "$shots/$1.png" || fail "screenshot $1 failed"; }

# The INI file of the Windows folder as Wine names it (any letter case).
ini_file() { find "$windir" -maxdepth 1 -iname "$1" | head -n1; }
system_ini=$(ini_file system.ini)
[ -n "$system_ini" ] || system_ini="$windir/system.ini"
[ -f "$system_ini" ] && cp "$system_ini" "$results/system.ini.orig"

cleanup() {
  sc stop "$dep" >/dev/null
  sc delete "$dep" >/dev/null
  sc stop "$svc" >/dev/null
  sc delete "$svc" >/dev/null
  reg delete "$run_key" /v "$value" /f
  reg delete "$bak_key" /v "$value" /f
  [ -n "${link_path:-}" ] && rm -f "$link_path"
  if [ -f "$results/system.ini.orig" ]; then cp "$results/system.ini.orig" "$system_ini"; else rm -f "$system_ini"; fi
  rm -rf "$svc_dir"
  finish
}
trap cleanup EXIT

# rows WINDOW FILE: the rows of the window's lists, without carriage returns.
rows() {
  helper list_rows.exe "$1" "$2.raw" || return 1
  tr -d '\r' <"$results/$2.raw" >"$results/$2.txt"
}
# wait_row WINDOW FILE PATTERN: reads the lists until a row matches (Perl
# pattern), for up to 15 s.
wait_row() {
  for _ in $(seq 1 30); do
    rows "$1" "$2" && grep -qP "$3" "$results/$2.txt" && return 0
    sleep 0.5
  done
  return 1
}
# A service's state as `sc query` gives it ("4  RUNNING"); the test service's
# without a name.
state() { sc query "${1:-$svc}" | sed -n 's/^ *STATE *: *//p' | head -n1; }
# wait_state STATE [SERVICE]
wait_state() {
  local got=
  for _ in $(seq 1 30); do
    got=$(state "${2:-$svc}")
    [[ "$got" == *"$1"* ]] && return 0
    sleep 0.5
  done
  echo "sc query ${2:-$svc}: STATE is '$got'"
  return 1
}
# in_key KEY TEXT: the Run value's line under KEY holds TEXT.
in_key() { wine_cmd reg query "$1" /v "$value" | grep -qF "$2"; }
# in_registry TO FROM: the Run value was moved from FROM to TO.
in_registry() { in_key "$1" "$data" && ! in_key "$2" "$value"; }
# The start type the service manager keeps in the service's key.
svc_key="HKLM\\System\\CurrentControlSet\\Services\\$svc"
start_type() { wine_cmd reg query "$svc_key" /v Start | sed -n 's/.*REG_DWORD *//p' | head -n1; }
wait_start_type() {
  local got=
  for _ in $(seq 1 30); do
    got=$(start_type)
    [ "$got" = "$1" ] && return 0
    sleep 0.5
  done
  echo "$svc_key Start is '$got'"
  return 1
}

# --- the machine before the program starts ---
helper service_list_rounds.exe rounds.txt
rounds=$?
tr -d '\r' <"$results/rounds.txt" 2>/dev/null | sed 's/^/listing: /'
[ "$rounds" = 0 ] || fail "listings with small first buffers differ from the usual one"

mkdir -p "$svc_dir"
cp "$build/test_service.exe" "$svc_dir/" || fail "no test_service.exe in the build"
sc create "$svc" binPath= 'C:\vq-wine-test\test_service.exe' type= own start= demand \
  DisplayName= "$svc_display" >"$results/sc-create.txt"
wait_start_type 0x3 || fail "the test service was not installed: $(cat "$results/sc-create.txt")"

reg add "$run_key" /v "$value" /t REG_SZ /d "$data" /f || fail "could not write the Run value"
helper make_shortcut.exe "$link_name" 'C:\windows\notepad.exe' link.txt || fail "could not create the shortcut"
link_win=$(tr -d '\r\n' <"$results/link.txt")
link_path=$(wine_cmd winepath -u "$link_win")
echo "shortcut: $link_win"

printf '[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\ndevice=VqWine.drv\r\n;run=vqwine.exe\r\nwoafont=dosapp.fon\r\n' >"$system_ini"
cp "$system_ini" "$results/system.ini.before"

# --- the main window's Service Manager page ---
start_main "$build" "$main" || fail "no main window within 120 s"
click_when_shown "$main" "Services" || fail "no 'Services' button"
wait_row "$main" main-services "^list \d+ row \d+: \Q$svc_display\E\tC:\\\\vq-wine-test\\\\test_service.exe\tStopped\tManual$" ||
  fail "the Service Manager page does not list the test service stopped and manual: $(grep -F "$svc_display" "$results/main-services.txt")"
list=$(grep -F "$svc_display" "$results/main-services.txt" | cut -d' ' -f2)
listed=$(grep -c "^list $list row " "$results/main-services.txt")
grep -qP '^list \d+ row \d+: [^\t]+\t\S*(services|svchost|plugplay|rpcss)\S*\.exe' "$results/main-services.txt" ||
  fail "no service of Wine's own on the page"
echo "service manager page: $listed services, Wine's own among them"
screenshot service_manager_page

# --- the Runtime & Process Manager: services tab ---
helper click_button.exe "$main" "Details" || fail "no 'Details' button on the Service Manager page"
wait_window "$manager" || fail "no window titled '$manager' within 60 s"
wait_until 30 helper click_tab.exe "$manager" "Services Manager" || fail "no 'Services Manager' tab"
# Its list is shown once the tab is: the click (posted) selects before the button's.
wait_until 30 helper list_click.exe "$manager" "$svc_display" select ||
  fail "the test service is not in the manager's list"
helper click_button.exe "$manager" "Start Service" || fail "no 'Start Service' button"
wait_state RUNNING || fail "the test service did not start"
wait_row "$manager" tab-started "^list \d+ row \d+: \Q$svc_display\E\t[^\t]*\tRunning\tManual$" ||
  fail "the list does not show the started service running"
echo "started: $(state)"
screenshot process_manager_services

helper click_button.exe "$manager" "Stop Service" || fail "no 'Stop Service' button"
wait_state STOPPED || fail "the test service did not stop"
wait_row "$manager" tab-stopped "^list \d+ row \d+: \Q$svc_display\E\t[^\t]*\tStopped\tManual$" ||
  fail "the list does not show the stopped service"
echo "stopped: $(state)"

# Startup mode opens its menu; a letter chooses the item, as on the keyboard.
for choice in "d 0x4 Disabled" "a 0x2 Automatic" "m 0x3 Manual"; do
  read -r letter start text <<<"$choice"
  helper click_button.exe "$manager" "Startup mode" || fail "no 'Startup mode' button"
  posted=1
  for _ in $(seq 1 20); do
    sleep 0.3
    helper post_message.exe "#32768" 0x0102 "$(printf '%d' "'$letter")" && { posted=0; break; }
  done
  [ "$posted" = 0 ] || fail "the Startup mode menu did not open"
  wait_start_type "$start" || fail "the start type did not become $start ($text)"
  wait_row "$manager" tab-type "^list \d+ row \d+: \Q$svc_display\E\t[^\t]*\tStopped\t$text$" ||
    fail "the list does not show the start type $text"
  echo "start type $text: Start = $(start_type)"
done

# --- a stop that would end a running dependent asks first ---
sc create "$dep" binPath= 'C:\vq-wine-test\test_service.exe' type= own start= demand \
  depend= "$svc" DisplayName= "$dep_display" >"$results/sc-create-dep.txt"
sc start "$svc" >/dev/null
wait_state RUNNING || fail "the test service did not start for the dependent"
sc start "$dep" >/dev/null
wait_state RUNNING "$dep" || fail "the dependent service did not start: $(cat "$results/sc-create-dep.txt")"
# The main window's Refresh reads the manager's lists again.
helper click_button.exe "$main" "Refresh" || fail "no 'Refresh' button on the Service Manager page"
wait_row "$manager" dep-listed "^list \d+ row \d+: \Q$dep_display\E\t[^\t]*\tRunning\tManual$" ||
  fail "the manager does not list the dependent running"
for answer in No Yes; do
  wait_until 30 helper list_click.exe "$manager" "$svc_display" select || fail "the test service is not in the list"
  helper click_button.exe "$manager" "Stop Service" || fail "no 'Stop Service' button"
  wait_text "Question" "$dep_display" "question-$answer" || fail "no question naming the dependent before the stop"
  grep -qF "depend on" "$results/question-$answer.txt" || fail "the question does not say why: $(cat "$results/question-$answer.txt")"
  click_to_close "Question" "$answer" || fail "could not answer $answer"
  if [ "$answer" = No ]; then
    sleep 2
    [[ "$(state)" == *RUNNING* && "$(state "$dep")" == *RUNNING* ]] ||
      fail "answered No, yet: $svc $(state), $dep $(state "$dep")"
    echo "answered No: both still running"
  else
    wait_state STOPPED "$dep" || fail "answered Yes, the dependent did not stop"
    wait_state STOPPED || fail "answered Yes, the test service did not stop"
    wait_row "$manager" dep-stopped "^list \d+ row \d+: \Q$dep_display\E\t[^\t]*\tStopped\t" ||
      fail "the list does not show the dependent stopped"
    grep -qP "^list \d+ row \d+: \Q$svc_display\E\t[^\t]*\tStopped\t" "$results/dep-stopped.txt" ||
      fail "the list does not show the test service stopped"
    echo "answered Yes: dependent and service stopped"
  fi
done

# --- startup programs tab ---
helper click_tab.exe "$manager" "Startup Programs" || fail "no 'Startup Programs' tab"
wait_row "$manager" startup "^list \d+ row \d+: \[x\]\t\Q$value\E\t\Q$data\E\tHKCU" ||
  fail "the registry list does not show $value ticked"
grep -qP "^list \d+ row \d+: \Q$link_name\E\tC:\\\\windows\\\\notepad.exe\tCU$" "$results/startup.txt" ||
  fail "the startup-folder list does not show the shortcut with its target: $(grep -F "$link_name" "$results/startup.txt")"
echo "startup folder: $(grep -F "$link_name" "$results/startup.txt" | cut -d' ' -f4-)"
screenshot process_manager_startup_programs

helper list_click.exe "$manager" "$value" check || fail "no check box to click on the $value row"
wait_row "$manager" unticked "^list \d+ row \d+: \[ \]\t\Q$value\E\t" || fail "the $value row did not untick"
# The tick shows before the click's handler has moved the value.
wait_until 15 in_registry "$bak_key" "$run_key"
in_key "$run_key" "$value" && fail "$value is still in Run after unticking"
in_key "$bak_key" "$data" || fail "$value is not in Run_Bak after unticking"
echo "unticked: $value moved into Run_Bak"

helper list_click.exe "$manager" "$value" check || fail "no check box to click on the $value row"
wait_row "$manager" ticked "^list \d+ row \d+: \[x\]\t\Q$value\E\t" || fail "the $value row did not tick again"
wait_until 15 in_registry "$run_key" "$bak_key"
in_key "$run_key" "$data" || fail "$value is not back in Run after ticking"
in_key "$bak_key" "$value" && fail "$value is still in Run_Bak after ticking"
echo "ticked: $value back in Run"

# --- keyboard filters and INI tab ---
helper click_tab.exe "$manager" "Keyboard Filter Drivers / Win.ini & System.ini (Special key)" ||
  fail "no keyboard filter tab"
wait_row "$manager" ini "^list \d+ row \d+: \[x\]\tdevice=vqwine.drv$" || fail "System.ini's device line is not listed ticked"
grep -qP '^list \d+ row \d+: \[ \]\t;run=vqwine.exe$' "$results/ini.txt" || fail "System.ini's commented run line is not listed unticked"
screenshot process_manager_filters_ini

helper list_click.exe "$manager" "device=vqwine.drv" check || fail "no check box on the device line"
wait_row "$manager" ini-commented "^list \d+ row \d+: \[ \]\t;device=vqwine.drv$" || fail "the device line did not untick"
grep -qx ';device=vqwine.drv' <(tr -d '\r' <"$system_ini") || fail "System.ini has no commented device line"
helper list_click.exe "$manager" ";run=vqwine.exe" check || fail "no check box on the run line"
wait_row "$manager" ini-uncommented "^list \d+ row \d+: \[x\]\trun=vqwine.exe$" || fail "the run line did not tick"
tr -d '\r' <"$system_ini" >"$results/system.ini.after"
grep -qx 'run=vqwine.exe' "$results/system.ini.after" || fail "System.ini has no uncommented run line"
# Every other line stays as it was, letter case included.
diff <(grep -v 'vqwine' "$results/system.ini.after") <(tr -d '\r' <"$results/system.ini.before" | grep -vi 'vqwine') >/dev/null ||
  fail "System.ini lines that were not clicked changed"
echo "System.ini: device line commented, run line uncommented"

# --- message WM_USER + 9 ends the program ---
helper post_message.exe "$manager" 1033 || fail "could not post message 1033"
wait_exit || fail "program did not end within 30 s after message 1033"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
echo "PASS $name: services listed, started, stopped and reconfigured; a stop with a running dependent asks, No keeps both, Yes stops both; Run value and INI lines ticked and unticked; message 1033 ends the program"
