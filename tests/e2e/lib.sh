# shellcheck shell=bash
# Shared helpers of the end-to-end tests: a private X server with a window
# manager, a desktop session as its own user, and waiting for what the
# program does. Source it; set BIN first. The tray's helpers are in
# tray_lib.sh, the accessibility bus in screen_reader_lib.sh, wine in
# windows_lib.sh.
set -euo pipefail

# The program's texts the tests wait for (MAIN_CAPTION, NOTES_CAPTION,
# ABOUT_CAPTION, CONTRIBUTION_CAPTION, APP_TITLE, TRAY_HINT_PATTERN...), made
# by the build from the program's sources (texts.cmake); ctest sets E2E_TEXTS.
export E2E_TEXTS=${E2E_TEXTS:?"the folder of texts.sh: tests/e2e-texts in the build folder"}
# shellcheck source=/dev/null # made by the build
source "$E2E_TEXTS/texts.sh"
# shellcheck source=x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
ARTIFACTS=${ARTIFACTS:-$(pwd)/artifacts}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
PIDS=()

# Every wait below is for an event, polled every POLL seconds, and gives up
# only after E2E_DEADLINE seconds: a loaded machine is slow, not broken.
# Exported for the Python checks.
export E2E_DEADLINE=${E2E_DEADLINE:-120}
POLL=0.1

# Processes that end by themselves once those in PIDS have ended.
FOLLOWERS=()

# Commands run first when the test ends, while what they ask still runs.
BEFORE_CLEANUP=()

# The start time of each process put in PIDS or FOLLOWERS, as /proc/PID/stat
# gives it when it is put there: a process is ended only while its number is
# still that process's. A machine with tests side by side runs through its
# 32768 numbers in minutes, and a number freed early in a test may belong to
# another test's X server or desktop by the time this one ends.
declare -A STARTED_AT=()
# Sets REPLY to the start time of process $1, or to nothing once it is gone.
start_time_of() {
  local stat
  REPLY=""
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
  local fields
  read -ra fields <<<"${stat##*) }"
  REPLY=${fields[19]:-}
}
# Puts the processes "${@:2}" in the list named $1, with their start times.
remember_processes() {
  local -n list=$1
  local pid
  for pid in "${@:2}"; do
    [[ -n "$pid" ]] || continue
    start_time_of "$pid"
    STARTED_AT[$pid]=$REPLY
    list+=("$pid")
  done
}
# Processes to end at the end of the test, and those that end by themselves
# then (killed if they have not).
track() { remember_processes PIDS "$@"; }
follow() { remember_processes FOLLOWERS "$@"; }
# Whether $1 is still the process that was tracked under that number (one
# never tracked is taken as the caller's own).
still_same_process() {
  [[ -z "${STARTED_AT[$1]+known}" ]] && return 0
  [[ -n "${STARTED_AT[$1]}" ]] || return 1
  start_time_of "$1"
  [[ "$REPLY" == "${STARTED_AT[$1]}" ]]
}

# Ends the processes "$@": asked first (a stopped one is woken to hear it),
# killed if they have not ended 5 s later. A host that hangs in its own exit
# never holds the test.
end_processes() {
  local pid
  for pid in "$@"; do
    still_same_process "$pid" || continue
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  await_or_kill "$@"
}

# Gives the processes "$@" 5 s to end, then kills those still running.
await_or_kill() {
  local pid
  for pid in "$@"; do
    still_same_process "$pid" || continue
    for _ in $(seq 50); do
      { still_same_process "$pid" && kill -0 "$pid" 2>/dev/null; } || break
      sleep 0.1
    done
    if still_same_process "$pid"; then kill -9 "$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
  done
}

cleanup() {
  local hook
  for hook in "${BEFORE_CLEANUP[@]}"; do eval "$hook" || true; done
  end_processes "${PIDS[@]}"
  await_or_kill "${FOLLOWERS[@]}"
  rm -rf "$WORK"
}
trap cleanup EXIT

# A desktop shell the test runs, which may end by itself (GNOME Shell 43 and
# plasmashell have been seen to crash on a busy two-core machine), and its
# log; set by the test. A failure once it has crashed is the desktop's, not the program's:
# the test ends with HOST_CRASHED, and run_again_if_host_crashes runs it once
# more.
HOST_PROCESS="" HOST_LOG=""
HOST_CRASHED=75

# Fails the test; what the program wrote to stderr, if any, comes with it.
fail() {
  echo "FAIL: $*" >&2
  [[ -s "$WORK/err" ]] && { echo "--- the program's stderr:" >&2; cat "$WORK/err" >&2; }
  if [[ -n "$HOST_PROCESS" ]] && process_gone "$HOST_PROCESS"; then
    echo "--- the desktop shell ended by itself; the end of its log:" >&2
    tail -n 20 "$HOST_LOG" >&2 2>/dev/null || true
    exit "$HOST_CRASHED"
  fi
  exit 1
}

# Runs the calling test script "$@" in a child and returns its status; when
# the desktop shell crashed under it, runs it once more. Call first thing.
run_again_if_host_crashes() {
  [[ -n "${E2E_ATTEMPT:-}" ]] && return 0
  local status=0
  E2E_ATTEMPT=1 "$0" "$@" || status=$?
  if ((status == HOST_CRASHED)); then
    echo "the desktop shell crashed: the test runs once more" >&2
    status=0
    E2E_ATTEMPT=2 "$0" "$@" || status=$?
    ((status != HOST_CRASHED)) || status=1
  fi
  exit "$status"
}

# --- Waiting: the one way the tests wait ---

# Runs "$@" every POLL seconds until it succeeds; fails at the deadline.
wait_until() {
  local deadline=$((SECONDS + E2E_DEADLINE))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep "$POLL"
  done
}

# As wait_until, and prints what "$@" printed when it succeeded.
wait_for() {
  local deadline=$((SECONDS + E2E_DEADLINE)) out
  until out=$("$@" 2>/dev/null); do
    ((SECONDS < deadline)) || return 1
    sleep "$POLL"
  done
  printf '%s\n' "$out"
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }
wait_process_gone() { wait_until process_gone "$1"; }
# Runs "${@:2}" as wait_until does; fails at once when the process $1 ends.
wait_while_alive() {
  wait_until succeeded_or_gone "$@" && ! process_gone "$1"
}
succeeded_or_gone() { "${@:2}" || process_gone "$1"; }
wait_for_file() { wait_until test -s "$1"; }

# A private D-Bus session bus for this test alone.
start_session_bus() {
  eval "$(dbus-launch --sh-syntax)"
  track "$DBUS_SESSION_BUS_PID"
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts Xvfb on a free display; exports DISPLAY.
start_x_server() {
  local status=0
  start_x_server_in "$WORK" || status=$?
  track "$X_SERVER"
  ((status == 0)) || fail "Xvfb did not start"
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
start_desktop() {
  start_x_server
  if [[ "${1:-}" != "--no-wm" ]]; then
    # Ready once it runs its start-up command: a window mapped while it is
    # still starting (after it announces itself) is never managed.
    openbox --startup "touch $WORK/openbox-running" >/dev/null 2>&1 &
    track "$!"
    wait_until test -e "$WORK/openbox-running" || fail "openbox did not start"
  fi
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # What a desktop session provides; the test machine has no sound card.
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export CANBERRA_DRIVER=null
  # A desktop session has its own bus; without one, D-Bus would autolaunch
  # a daemon per X server, slowly and outside the test's control.
  start_session_bus
}

# Prints the X window id of the shown window with exactly this caption; fails
# when there is none.
shown_window() {
  xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[*^$()+?{|\\]/\\&/g')\$" 2>/dev/null | head -n1
}
no_shown_window() { ! shown_window "$1"; }

# Prints the X window id of the shown window with exactly this caption, once
# there is one.
wait_for_window() { wait_for shown_window "$1"; }
# Waits until no shown window has this caption.
wait_window_gone() { wait_until no_shown_window "$1"; }

window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
window_unmapped() { ! window_viewable "$1"; }

# The window $1 is the active one.
window_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$(($1))" ]]; }

# How many colours a picture file shows.
picture_colours() { convert "$1" -format '%k' info: 2>/dev/null; }
# Whether the X window $1 has been drawn: more colours than a bare background
# and frame. Its screenshot goes to $2 when given.
window_painted() {
  local shot=${2:-$WORK/painted.png}
  import -window "$1" "$shot" 2>/dev/null && (($(picture_colours "$shot") > 16))
}
# Waits until the X window $1 is drawn; with $2, keeps its screenshot there.
wait_painted() { wait_until window_painted "$@"; }
# How many colours the screen shows in the rectangle "WxH+X+Y".
screen_area_colours() {
  import -window root -crop "$1" "$WORK/area.png" 2>/dev/null && picture_colours "$WORK/area.png"
}
# Whether the area shows more colours than $2.
screen_area_richer() { (($(screen_area_colours "$1") > $2)); }

# The program's menu or tooltip windows: unframed windows of its class
# straight under the root (the window manager frames the others). Prints
# "id type" a line for the viewable ones, type being the end of the first,
# most specific, _NET_WM_WINDOW_TYPE (DROPDOWN_MENU, POPUP_MENU, TOOLTIP...).
program_popups() {
  local id class type
  class=$(basename "$BIN")
  for id in $(xwininfo -root -children | awk -v class="(\"$class\"" 'index($0, class) {print $1}'); do
    window_viewable "$id" || continue
    type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')
    echo "$id ${type:-NORMAL}"
  done
}
# Prints the id of a shown menu (drop-down or pop-up) of the program: an
# unframed window that is not a tooltip (a menu popped up by the program's own
# tray code may carry no type). Fails when there is none.
program_menu() { program_popups | awk '$2 != "TOOLTIP" {print $1; found = 1; exit} END {exit !found}'; }
program_tooltip() { program_popups | awk '$2 == "TOOLTIP" {print $1; found = 1; exit} END {exit !found}'; }
no_program_menu() { ! program_menu; }
no_program_tooltip() { ! program_tooltip; }

# Peak and current resident memory of a process, in kB.
peak_rss_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# --- The session bus and checks that go on ---

# Where D-Bus queries run: here, or as the Wayland session's user (start_sway_session).
ON_BUS=()

# Checks that go on after a failure, so that one run reports them all;
# finish_checks fails the test if any did not hold.
FAILED_CHECKS=()
check_failed() { echo "FAILED CHECK: $*" >&2; FAILED_CHECKS+=("$*"); }
check_no_stderr() {
  if [[ -s "$WORK/err" ]]; then check_failed "the program wrote to stderr:
$(head -c 2000 "$WORK/err")"; fi
}
finish_checks() {
  ((${#FAILED_CHECKS[@]} == 0)) && return 0
  fail "$(printf '%s\n' "${FAILED_CHECKS[@]}")"
}

busctl_session() { "${ON_BUS[@]}" busctl --user --json=short "$@"; }
bus_has_owner() {
  [[ $(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus NameHasOwner s "$1" 2>/dev/null |
    jq -r '.data[0]') == true ]]
}
bus_has_no_owner() { ! bus_has_owner "$1"; }
# The unique name that owns a bus name, if any.
bus_owner() {
  busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus GetNameOwner s "$1" 2>/dev/null |
    jq -r '.data[0]'
}
# The well-known names the process $1 owns on the session bus, one a line.
bus_names_of_pid() {
  local pid=$1 name
  for name in $(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus ListNames |
    jq -r '.data[0][]' | grep -v '^:'); do
    [[ $(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
      GetConnectionUnixProcessID s "$name" 2>/dev/null | jq -r '.data[0]') == "$pid" ]] && echo "$name"
  done
  return 0
}

# --- The program ---

# Starts "$@" (the program, or a command that runs it) in the background,
# its output in $WORK; sets APP.
launch_program() {
  "$@" >"$WORK/out" 2>"$WORK/err" &
  APP=$!
  track "$APP"
}
# Starts "$@" as launch_program does, the program itself when empty, on the
# X display; sets WIN once its main window is shown.
start_program() {
  (($#)) || set -- "$BIN"
  launch_program "$@"
  # shellcheck disable=SC2034 # for the tests that source this
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window captioned '$MAIN_CAPTION'"
}

# --- Desktop sessions as their own user ---

# Programs such as Orca run once per user: suites that run side by side on
# one machine each name a user of their own.
TEST_USER=${E2E_TEST_USER:-brevora-test}
# How commands run inside the session: as its user, with its environment.
AS_USER=()

# Desktops refuse to run as root, or want capabilities a container lacks: as
# root, a session runs as an unprivileged user, created if missing; otherwise
# as ourselves. Makes $1 the session's home and runtime folder
# (SESSION_RUNTIME) and sets AS_USER to run commands there.
prepare_session_user() {
  local user_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 NO_AT_BRIDGE=1)
  SESSION_RUNTIME=$1
  if [[ $(id -u) -eq 0 ]]; then
    id -u "$TEST_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$TEST_USER" ||
      fail "cannot create the unprivileged user $TEST_USER that the desktop session needs"
    chmod 711 "$WORK"
    mkdir -m 700 "$SESSION_RUNTIME"
    chown "$TEST_USER:" "$SESSION_RUNTIME"
    AS_USER=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups "${user_env[@]}")
    "${AS_USER[@]}" true || fail "cannot run commands as $TEST_USER (setpriv)"
  else
    mkdir -m 700 "$SESSION_RUNTIME"
    AS_USER=("${user_env[@]}")
  fi
  AS_USER+=(HOME="$SESSION_RUNTIME" XDG_RUNTIME_DIR="$SESSION_RUNTIME")
}

# A program as the session's user: a copy when that user cannot read the
# build tree. Prints the path to run.
binary_for_session() {
  if "${AS_USER[@]}" test -x "$1"; then
    echo "$1"
  else
    local copy
    copy="$SESSION_RUNTIME/$(basename "$1")"
    cp "$1" "$copy"
    [[ $(id -u) -eq 0 ]] && chown "$TEST_USER:" "$copy"
    echo "$copy"
  fi
}

# The session's own buses, run as its user (call after prepare_session_user):
# a session bus, and a system bus standing in for the machine's, which the
# desktops' login and power code asks (without one, gnome-shell dies). What the
# session bus starts on demand (settings, accessibility) ends with the test.
# Sets ON_BUS; adds the buses to AS_USER.
start_session_buses() {
  local runtime=$SESSION_RUNTIME
  cat >"$runtime/system-bus.conf" <<XML
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$runtime/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
XML
  "${AS_USER[@]}" dbus-daemon --config-file="$runtime/system-bus.conf" --nofork >"$WORK/system-bus.log" 2>&1 &
  track "$!"
  "${AS_USER[@]}" dbus-daemon --session --nofork --address="unix:path=$runtime/session-bus" >"$WORK/session-bus.log" 2>&1 &
  track "$!"
  AS_USER+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/session-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system-bus")
  ON_BUS=("${AS_USER[@]}")
  wait_until "${AS_USER[@]}" busctl --system status org.freedesktop.DBus || fail "the session's system bus did not start"
  wait_until bus_has_owner org.freedesktop.DBus || fail "the session bus did not start"
  BEFORE_CLEANUP+=(session_bus_clients_follow)
}

# Everything on the session bus ends once the bus and the desktop have ended.
session_bus_clients_follow() {
  local name pid
  for name in $(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus ListNames |
    jq -r '.data[0][]' | grep '^:'); do
    pid=$(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
      GetConnectionUnixProcessID s "$name" 2>/dev/null | jq -r '.data[0]') && follow "$pid"
  done
}

# --- What the program asks of the desktop, and its windows ---

# An xdg-open early on PATH that records what the program hands to the
# desktop in $WORK/opened: one argument a line, "--" after each call.
record_shell_opens() {
  mkdir -p "$WORK/bin"
  cat >"$WORK/bin/xdg-open" <<SCRIPT
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done >>"$WORK/opened"
printf -- '--\n' >>"$WORK/opened"
SCRIPT
  chmod +x "$WORK/bin/xdg-open"
  export PATH="$WORK/bin:$PATH"
}

# The main window on the X display; a test on another display defines its own
# main_window_shown.
main_window_shown() { [[ -n "$(shown_window "$MAIN_CAPTION" || true)" ]]; }
main_window_hidden() { ! main_window_shown; }

# "width height" of an X window.
window_size() {
  xdotool getwindowgeometry "$1" | awk '/Geometry:/ {split($2, size, "x"); print size[1], size[2]}'
}

# Keys to a window of the program, with the window active.
press() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --delay 100 "$@"
}