# Shared helpers of the end-to-end tests: a private X server with a window
# manager, and waiting for what the program does. Source it; set BIN first.
set -euo pipefail

MAIN_CAPTION='Brevora Lite v. 1.03 -- a Corvane (TM) Solution'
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

# Ends the processes "$@": asked first (a stopped one is woken to hear it),
# killed if they have not ended 5 s later. A host that hangs in its own exit
# never holds the test.
end_processes() {
  local pid
  for pid in "$@"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  await_or_kill "$@"
}

# Gives the processes "$@" 5 s to end, then kills those still running.
await_or_kill() {
  local pid i
  for pid in "$@"; do
    for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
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

# A desktop shell the test runs, which may end by itself (GNOME Shell 43 has
# been seen to crash on a busy two-core machine), and its log; set by the
# test. A failure once it has crashed is the desktop's, not the program's:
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
    echo "the desktop shell crashed by itself: the test runs once more" >&2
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
  PIDS+=("$DBUS_SESSION_BUS_PID")
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts Xvfb on a free display; exports DISPLAY.
start_x_server() {
  local fd_file="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  PIDS+=($!)
  wait_for_file "$fd_file" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
start_desktop() {
  start_x_server
  if [[ "${1:-}" != "--no-wm" ]]; then
    # Ready once it runs its start-up command: a window mapped while it is
    # still starting (after it announces itself) is never managed.
    openbox --startup "touch $WORK/openbox-running" >/dev/null 2>&1 &
    PIDS+=($!)
    wait_until test -e "$WORK/openbox-running" || fail "openbox did not start"
  fi
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # What a desktop session provides; the test machine has no sound card.
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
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
# Whether the tray icon's X window $1 has been drawn: more than a ground and
# a frame. Pixel art drawn by repeating pixels keeps its own few colours.
icon_painted() {
  import -window "$1" "$WORK/icon.png" 2>/dev/null && (($(picture_colours "$WORK/icon.png") > 4))
}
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

# Whether an XEmbed tray manager owns the screen's tray selection.
xembed_tray_owned() {
  /usr/bin/python3 - <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
display = x11.XOpenDisplay(None)
owned = display and x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0))
sys.exit(0 if owned else 1)
PY
}
xembed_tray_free() { ! xembed_tray_owned; }

# Peak and current resident memory of a process, in kB.
peak_rss_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# --- The accessibility bus ---

# Starts the desktop's accessibility bus for the session and returns once its
# registry answers, so that a program started afterwards joins it. Sets
# ACCESSIBILITY_BUS to the launcher's process: ours, or one the session bus
# started on a program's request before.
start_accessibility_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher
  [[ -x "$launcher" ]] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  PIDS+=($!)
  wait_until accessibility_registry_answers || fail "the accessibility bus's registry did not start"
  ACCESSIBILITY_BUS=$(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s org.a11y.Bus | jq -r '.data[0]')
}
accessibility_registry_answers() {
  local address
  address=$(busctl --user --json=short call org.a11y.Bus /org/a11y/bus org.a11y.Bus GetAddress | jq -r '.data[0]')
  [[ -n "$address" ]] && busctl --address="$address" get-property org.a11y.atspi.Registry \
    /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible ChildCount
}

# --- Tray hosts and the session bus ---

APP_TITLE='Brevora Lite: Corvane Solutions (TM)' # the error box's caption
SNI_WATCHER=org.kde.StatusNotifierWatcher
SNI_ITEM_PATH=/StatusNotifierItem
SNI_ITEM_INTERFACE=org.kde.StatusNotifierItem
DBUSMENU_INTERFACE=com.canonical.dbusmenu
TRAY_HINT_PATTERN='^Brevora Lite: ([0-9]+) MB free / ([0-9]+) MB total$'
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

# Whether the watcher has a host: true or false.
sni_host_registered_is() {
  [[ $(busctl_session get-property "$SNI_WATCHER" /StatusNotifierWatcher "$SNI_WATCHER" IsStatusNotifierHostRegistered |
    jq -r .data) == "$1" ]]
}
# The items the watcher lists, one a line.
sni_registered_items() {
  busctl_session get-property "$SNI_WATCHER" /StatusNotifierWatcher "$SNI_WATCHER" RegisteredStatusNotifierItems |
    jq -r '.data[]'
}
# The watcher's entries that belong to the process $1 (entries are a bus name,
# unique or well-known, optionally followed by an object path).
sni_items_of_pid() {
  local pid=$1 entry service
  while read -r entry; do
    [[ -n "$entry" ]] || continue
    service=${entry%%/*}
    [[ $(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
      GetConnectionUnixProcessID s "$service" 2>/dev/null | jq -r '.data[0]') == "$pid" ]] && echo "$entry"
  done < <(sni_registered_items 2>/dev/null)
  return 0
}
# The item services (org.kde.StatusNotifierItem-<pid>-<n>) the process $1 owns.
sni_services_of_pid() { bus_names_of_pid "$1" | grep "^org\.kde\.StatusNotifierItem-$1-[0-9][0-9]*\$" || true; }
# An item is a watcher's entry: a bus name, optionally followed by its path.
item_bus() { echo "${1%%/*}"; }
item_path() { if [[ "$1" == */* ]]; then echo "/${1#*/}"; else echo "$SNI_ITEM_PATH"; fi; }
item_get() { busctl_session get-property "$(item_bus "$1")" "$(item_path "$1")" "$SNI_ITEM_INTERFACE" "$2"; }
# An item property as compact JSON (its "data").
sni_property() { item_get "$1" "$2" | jq -c '.data'; }
sni_tooltip_title() { item_get "$1" ToolTip | jq -r '.data[2]'; }
sni_activate() { "${ON_BUS[@]}" busctl --user call "$(item_bus "$1")" "$(item_path "$1")" "$SNI_ITEM_INTERFACE" Activate ii 10 10; }
# The top-level entries of an exported menu: "id<TAB>label" a line, in order.
dbusmenu_entries() {
  busctl_session call "$1" "$2" "$DBUSMENU_INTERFACE" GetLayout iias 0 1 0 |
    jq -r '.data[1][2][] | .data | "\(.[0])\t\(.[1].label.data // "")"'
}

# Records in $2, until the test ends, every signal that the client owning the
# item $1 emits, one a line: the member's name, and for NewToolTip whether the
# tooltip text changed since the previous one ("NewToolTip changed <text>" or
# "NewToolTip same <text>"). The text is read when the signal arrives: the
# item sets it before signalling. Returns once the recording listens.
RECORDER_PROBE=example.brevora.test.Probe
record_item_signals() {
  local item=$1 out=$2 fifo="$WORK/signals.$RANDOM" listening="$WORK/listening.$RANDOM" sender
  sender=$(bus_owner "$(item_bus "$item")")
  [[ -n "$sender" ]] || fail "the item $item is not on the bus"
  mkfifo "$fifo"
  "${ON_BUS[@]}" dbus-monitor --session "type='signal',sender='$sender'" \
    "type='signal',interface='$RECORDER_PROBE'" >"$fifo" 2>/dev/null &
  PIDS+=($!)
  (
    local last line member text
    last=$(sni_tooltip_title "$item" 2>/dev/null || true)
    while read -r line; do
      [[ "$line" == signal* && "$line" == *member=* ]] || continue
      [[ "$line" == *"interface=$RECORDER_PROBE;"* ]] && { touch "$listening"; continue; }
      member=${line##*member=}
      [[ "$member" == NameAcquired || "$member" == NameLost ]] && continue
      if [[ "$member" == NewToolTip ]]; then
        text=$(sni_tooltip_title "$item" 2>/dev/null || true)
        if [[ "$text" == "$last" ]]; then echo "NewToolTip same $text"; else echo "NewToolTip changed $text"; fi
        last=$text
      else
        echo "$member"
      fi
    done <"$fifo" >"$out"
  ) &
  PIDS+=($!)
  # Our own signal, sent until the recording has seen one, shows that it listens.
  local probe=(dbus-send --session --type=signal /example/brevora/test "$RECORDER_PROBE.Listening")
  wait_until eval '"${ON_BUS[@]}" "${probe[@]}"; [[ -e $listening ]]' || fail "the signal recording did not start"
}

# Xfce's panel along the top edge holding only its status tray, which is both
# a StatusNotifierWatcher with its host and an XEmbed tray; settings come from
# a private xfconf. Call after start_desktop; sets PANEL.
start_xfce_panel() {
  export XDG_CONFIG_HOME="$WORK/config"
  local channels="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
  mkdir -p "$channels"
  cat >"$channels/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
  # Started here rather than by bus activation, so that it reads this
  # configuration and ends with the test.
  if ! bus_has_owner org.xfce.Xfconf; then
    local xfconfd="" candidate
    for candidate in /usr/lib/*/xfce4/xfconf/xfconfd /usr/lib/xfce4/xfconf/xfconfd; do
      [[ -x "$candidate" ]] && { xfconfd=$candidate; break; }
    done
    [[ -n "$xfconfd" ]] || fail "xfconfd is not installed"
    "$xfconfd" >"$WORK/xfconfd.log" 2>&1 &
    PIDS+=($!)
    wait_until bus_has_owner org.xfce.Xfconf || fail "xfconfd did not start"
  fi
  xfce4-panel --disable-wm-check --sm-client-disable >"$WORK/panel.log" 2>&1 &
  PANEL=$!
  PIDS+=($PANEL)
  wait_until bus_has_owner "$SNI_WATCHER" || fail "xfce4-panel's status tray did not start: $(cat "$WORK/panel.log")"
}

# Starts "$@" (the program, or a command that runs it) in the background,
# its output in $WORK; sets APP.
launch_program() {
  "$@" >"$WORK/out" 2>"$WORK/err" &
  APP=$!
  PIDS+=($APP)
}
# Starts "$@" as launch_program does, the program itself when empty, on the
# X display; sets WIN once its main window is shown.
start_program() {
  (($#)) || set -- "$BIN"
  launch_program "$@"
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window captioned '$MAIN_CAPTION'"
}

# Go to Tray from the keyboard, the main window on the X display made active
# first.
press_go_to_tray() {
  xdotool windowactivate --sync "$(shown_window "$MAIN_CAPTION")" 2>/dev/null || true
  xdotool key alt+t
}

# Returns once Go to Tray has put the program's item on the watcher and hidden
# its main window; sets ITEM.
wait_for_tray_item() {
  wait_until eval '[[ -n $(sni_items_of_pid "$APP") ]]' || fail "Go to Tray registered no item with the watcher"
  wait_until main_window_hidden || fail "the main window is still shown after Go to Tray"
  ITEM=$(sni_items_of_pid "$APP")
}

# Xfce's panel holds only its status tray: prints "X Y SIZE" of the square
# where the tray's first icon is drawn.
xfce_panel_icon_square() {
  local id
  for id in $(xdotool search --onlyvisible --class xfce4-panel 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if ((HEIGHT >= 16 && HEIGHT <= 64 && Y < 40)); then
      echo "$X $Y $HEIGHT"
      return 0
    fi
  done
  return 1
}

# The process of the panel's status tray plug-in (the panel runs it apart):
# the watcher, its host and the XEmbed tray.
xfce_tray_pid() {
  busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s "$SNI_WATCHER" 2>/dev/null | jq -r '.data[0]'
}

# Ends the panel; its tray plug-in, which owns the watcher, goes with it.
stop_xfce_panel() {
  end_processes "$PANEL"
  wait_until bus_has_no_owner "$SNI_WATCHER" || fail "the watcher stayed on the bus after the panel ended"
}

# trayer, an XEmbed tray with no StatusNotifierWatcher; sets TRAYER.
start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true >/dev/null 2>&1 &
  TRAYER=$!
  PIDS+=($TRAYER)
  wait_until xdotool search --class trayer || fail "trayer did not start"
  # It takes the tray selection after mapping its window.
  wait_until xembed_tray_owned || fail "trayer did not take the tray selection"
}

# A StatusNotifierWatcher of the test's own with one host (no panel draws
# anything); stop_watcher_host makes the host leave while the watcher stays.
start_watcher_with_host() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/status_notifier_watcher.py" &
  WATCHER=$!
  PIDS+=($WATCHER)
  wait_until bus_has_owner "$SNI_WATCHER" || fail "the test's watcher did not start"
}

stop_watcher_host() {
  kill -USR1 "$WATCHER"
  wait_until sni_host_registered_is false ||
    fail "the test's watcher kept its host"
}

# The program's small mapped window inside the tray, if any.
tray_icon_window() {
  local id
  for id in $(xdotool search --pid "$APP" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    if (( WIDTH <= 64 && HEIGHT <= 64 )) && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
      echo "$id"; return 0
    fi
  done
  return 1
}

stop_trayer() {
  kill "$TRAYER" 2>/dev/null || true
  wait "$TRAYER" 2>/dev/null || true
  wait_until xembed_tray_free || fail "the tray selection stayed taken after trayer ended"
}

# --- An unprivileged headless sway session (Wayland, no X server) ---

# Programs such as Orca run once per user: suites that run side by side on
# one machine each name a user of their own.
TEST_USER=${E2E_TEST_USER:-brevora-test}
BAR_HEIGHT=28 # waybar's, along the top edge of the 1024-pixel-wide output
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

# sway refuses to run as root: as root, run it as an unprivileged user,
# created if missing; otherwise as ourselves. Sets SWAY_RUNTIME, SWAY_PID,
# AS_USER and ON_BUS. With waybar showing only its tray when $1 is --waybar.
start_sway_session() {
  prepare_session_user "$WORK/sway"
  SWAY_RUNTIME=$SESSION_RUNTIME
  cat >"$SWAY_RUNTIME/sway.conf" <<'CONF'
xwayland disable
output HEADLESS-1 resolution 1024x768 position 0 0
CONF
  cat >"$SWAY_RUNTIME/waybar.json" <<JSON
{ "layer": "top", "position": "top", "height": $BAR_HEIGHT,
  "modules-left": [], "modules-center": [], "modules-right": ["tray"],
  "tray": { "icon-size": 20, "spacing": 4 } }
JSON
  [[ $(id -u) -eq 0 ]] && chown "$TEST_USER:" "$SWAY_RUNTIME"/*
  unset DISPLAY WAYLAND_DISPLAY
  "${AS_USER[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus"; echo $$ >"$XDG_RUNTIME_DIR/sway.pid"
      exec sway -c "$XDG_RUNTIME_DIR/sway.conf"' >"$WORK/sway.log" 2>&1 &
  # Only sway goes into PIDS: when it ends, dbus-run-session ends its bus.
  local session=$!
  FOLLOWERS+=($session)
  local socket="" deadline=$((SECONDS + E2E_DEADLINE))
  while ((SECONDS < deadline)); do
    socket=$(compgen -G "$SWAY_RUNTIME/sway-ipc.*.sock" | head -n1 || true)
    [[ -n "$socket" && -e "$SWAY_RUNTIME/wayland-1" ]] && break
    kill -0 "$session" 2>/dev/null || break
    sleep "$POLL"
  done
  SWAY_PID=$(cat "$SWAY_RUNTIME/sway.pid" 2>/dev/null || true)
  [[ -n "$SWAY_PID" ]] && PIDS+=($SWAY_PID)
  if [[ -z "$socket" || ! -e "$SWAY_RUNTIME/wayland-1" ]]; then
    kill "$session" 2>/dev/null || true
    fail "sway did not start:
$(cat "$WORK/sway.log")"
  fi
  AS_USER+=(WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$socket" DBUS_SESSION_BUS_ADDRESS="$(cat "$SWAY_RUNTIME/bus")")
  ON_BUS=("${AS_USER[@]}")
  FOLLOWERS+=($(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s org.freedesktop.DBus | jq -r '.data[0]'))
  if [[ "${1:-}" == --waybar ]]; then
    "${AS_USER[@]}" waybar -c "$SWAY_RUNTIME/waybar.json" -s /etc/xdg/waybar/style.css >"$WORK/waybar.log" 2>&1 &
    WAYBAR=$!
    PIDS+=($WAYBAR)
    wait_until bus_has_owner "$SNI_WATCHER" || fail "waybar's tray did not start:
$(cat "$WORK/waybar.log")"
  fi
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

# A virtual pointer in the sway session, kept until the test ends, so that a
# menu opened by one click stays open for the next. Call after
# start_sway_session; then wayland_click X Y left|right|middle, or
# wayland_move X Y.
start_wayland_pointer() {
  cp "$(dirname "${BASH_SOURCE[0]}")/wayland_pointer.py" "$SWAY_RUNTIME/wayland_pointer.py"
  chmod 644 "$SWAY_RUNTIME/wayland_pointer.py"
  coproc POINTER { "${AS_USER[@]}" /usr/bin/python3 "$SWAY_RUNTIME/wayland_pointer.py" 2>"$WORK/pointer.log"; }
  PIDS+=($POINTER_PID)
  local line=""
  read -r -t "$E2E_DEADLINE" line <&"${POINTER[0]}" || true
  [[ "$line" == ready ]] || fail "no virtual pointer: $(cat "$WORK/pointer.log")"
}
wayland_click() { wayland_pointer click "$@"; }
wayland_move() { wayland_pointer move "$@"; }
# Returns once the pointer has done what "$@" asks (wayland_pointer.py's commands).
wayland_pointer() {
  local line=""
  echo "$*" >&"${POINTER[1]}"
  read -r -t "$E2E_DEADLINE" line <&"${POINTER[0]}" || true
  [[ "$line" == ok ]] || fail "the virtual pointer did not $1: $(cat "$WORK/pointer.log")"
}

# The sway tree's node of the window whose app_id is $1, as JSON, if shown.
sway_window() {
  "${AS_USER[@]}" swaymsg -r -t get_tree | jq -c --arg id "$1" 'first(.. | objects | select(.app_id? == $id))'
}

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

# --- Full desktops as tray hosts: GNOME Shell and KDE Plasma ---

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
  PIDS+=($!)
  "${AS_USER[@]}" dbus-daemon --session --nofork --address="unix:path=$runtime/session-bus" >"$WORK/session-bus.log" 2>&1 &
  PIDS+=($!)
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
      GetConnectionUnixProcessID s "$name" 2>/dev/null | jq -r '.data[0]') && FOLLOWERS+=($pid)
  done
}

# Records in $1, until the test ends, the calls the tray host makes on the
# items' and menus' interfaces, with every error reply on the session bus.
record_host_calls() {
  "${ON_BUS[@]}" dbus-monitor --session "type='method_call',interface='$SNI_ITEM_INTERFACE'" \
    "type='method_call',interface='$DBUSMENU_INTERFACE'" "type='error'" >"$1" 2>&1 &
  PIDS+=($!)
}

# The lines of text in the area "WxH+X+Y" of the picture $1 (a menu), top to
# bottom, as "top bottom" in its coordinates: runs of pixel rows holding
# pixels far from the area's ground colour, dark on light or light on dark.
text_lines_in() {
  local top=${2##*+} ground
  ground=$(convert "$1" -crop "$2" +repage -scale '1x1!' -format '%[pixel:p{0,0}]' info:) || return 1
  convert "$1" -crop "$2" +repage -fuzz 25% -fill white -opaque "$ground" -fill black +opaque white \
    -negate -colorspace Gray -scale '1x!' -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' -v top="$top" '
      function flush() { if (n) print top + first, top + last }
      NR == 1 || $3 == 0 { next }
      { if (n && $2 > last + 2) { flush(); n = 0 }
        if (!n) first = $2
        last = $2; n++ }
      END { flush() }'
}

# GNOME Shell on its own Xvfb display, with the AppIndicator extension as the
# tray host, as an unprivileged user on the session's own buses; returns once
# the extension's watcher runs and the overview, which the shell opens at
# start, is closed. Sets GNOME_SHELL, AS_USER (with DISPLAY) and ON_BUS.
GNOME_TOP_BAR_HEIGHT=32
start_gnome_shell() {
  prepare_session_user "$WORK/gnome"
  start_x_server
  AS_USER+=(DISPLAY="$DISPLAY")
  start_session_buses
  local settings=("${AS_USER[@]}" gsettings set)
  { "${settings[@]}" org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']" &&
    "${settings[@]}" org.gnome.shell disable-user-extensions false &&
    "${settings[@]}" org.gnome.desktop.notifications show-banners false; } || fail "cannot set up GNOME's settings"
  "${AS_USER[@]}" gnome-shell --x11 --replace >"$WORK/gnome-shell.log" 2>&1 &
  GNOME_SHELL=$!
  PIDS+=($GNOME_SHELL)
  BEFORE_CLEANUP+=('cp "$WORK/gnome-shell.log" "$ARTIFACTS/"')
  wait_while_alive "$GNOME_SHELL" bus_has_owner "$SNI_WATCHER" ||
    fail "GNOME Shell's AppIndicator watcher did not start:
$(cat "$WORK/gnome-shell.log")"
  wait_until gnome_overview_active || fail "GNOME Shell never showed its overview:
$(cat "$WORK/gnome-shell.log")"
  wait_until gnome_overview_closed || fail "Escape did not close GNOME Shell's overview"
}
gnome_overview_is() {
  [[ $(busctl_session get-property org.gnome.Shell /org/gnome/Shell org.gnome.Shell OverviewActive | jq -r .data) == "$1" ]]
}
gnome_overview_active() { gnome_overview_is true; }
gnome_overview_closed() { xdotool key Escape && gnome_overview_is false; }

# --- A tray host's own menu, driven with the pointer ---
# The host's test defines host_screenshot FILE (the whole screen as PNG),
# host_click X Y BUTTON, and where the program is not on the X display
# host_go_to_tray (Go to Tray from the keyboard), main_window_shown and
# main_window_hidden; and sets HOST (a name for files), TRAY_AREA (the screen
# area "WxH+X+Y" where the host draws the tray's icons), MENU_AREA (where its
# menus open) and MENU_BUTTON (the button that opens an icon's menu). APP is
# the program's process.

# The box "W H X Y" within the area $3 in which screenshot $2 differs from $1;
# "1 1 -1 -1" when they do not differ there.
changed_box() {
  local left top box w h x y
  IFS='x+' read -r _ _ left top <<<"$3"
  # Framed in black: -trim takes the corners' colour for the ground, and a
  # change (a tray's whole module) may reach the area's corners.
  box=$(convert "$1" "$2" -compose difference -composite -crop "$3" +repage -separate -evaluate-sequence max \
    -threshold 5% -compose over -bordercolor black -border 1 -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+')
  read -r w h x y <<<"$box"
  if [[ -z "$box" ]] || ((x < 0)); then echo "1 1 -1 -1"; else echo "$w $h $((left + x - 1)) $((top + y - 1))"; fi
}

# As changed_box, for the leftmost part of the change only: the columns of
# the area that changed, up to the first gap of more than 2 pixels. (A tray
# shifts its other icons when the clock beside it changes its width.)
changed_box_leftmost() {
  local width height left top x0="" x1=""
  IFS='x+' read -r width height left top <<<"$3"
  read -r x0 x1 < <(convert "$1" "$2" -compose difference -composite -crop "$3" +repage -separate \
    -evaluate-sequence max -threshold 5% -scale 'x1!' -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 && $3 > 0 { if (n && $1 > last + 3) exit; if (!n) first = $1; last = $1; n++ }
      END { if (n) print first, last }') || true
  [[ -n "$x1" ]] || { echo "1 1 -1 -1"; return 0; }
  changed_box "$1" "$2" "$((x1 - x0 + 1))x${height}+$((left + x0))+${top}"
}

# The main window on the X display; a test on another display defines its own
# main_window_shown.
main_window_shown() { [[ -n "$(shown_window "$MAIN_CAPTION" || true)" ]]; }
main_window_hidden() { ! main_window_shown; }
host_go_to_tray() { press_go_to_tray; }
item_gone() { [[ -z $(sni_items_of_pid "$APP") && -z $(sni_services_of_pid "$APP") ]]; }

# Go to Tray; returns once the host has drawn the icon. Sets ITEM, and ICON_X
# and ICON_Y to the icon's centre.
go_to_host_tray() {
  host_screenshot "$WORK/tray-before.png"
  host_go_to_tray
  wait_for_tray_item
  ICON_BOX=""
  wait_until tray_icon_drawn || {
    cp "$WORK/tray-before.png" "$WORK/tray-after.png" "$ARTIFACTS/" 2>/dev/null
    fail "$HOST never drew the icon in $TRAY_AREA (the change seen there: ${ICON_BOX:-none}; $ARTIFACTS/tray-before.png, tray-after.png)"
  }
}
# The box "w h x y" where the screenshot $1 shows the icon shows something
# else now (at least a quarter of its pixels differ).
icon_no_longer_in() {
  local w h x y differing
  read -r w h x y <<<"$2"
  host_screenshot "$WORK/tray-now.png"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$WORK/icon-then.png" &&
    convert "$WORK/tray-now.png" -crop "${w}x${h}+${x}+${y}" +repage "$WORK/icon-now.png" || return 1
  differing=$(compare -metric AE -fuzz 5% "$WORK/icon-then.png" "$WORK/icon-now.png" null: 2>&1 | cut -d' ' -f1)
  ((${differing%.*} * 4 >= w * h))
}
tray_icon_drawn() {
  local w h x y
  host_screenshot "$WORK/tray-after.png"
  ICON_BOX=$(changed_box_leftmost "$WORK/tray-before.png" "$WORK/tray-after.png" "$TRAY_AREA")
  read -r w h x y <<<"$ICON_BOX"
  ((w >= 8 && h >= 8 && w <= 64 && h <= 64)) || return 1
  ICON_X=$((x + w / 2)) ICON_Y=$((y + h / 2))
}

# Opens the icon's menu with MENU_BUTTON and clicks the entry labelled $1 (as
# exported, with its mnemonic) with the left button. The host draws the menu:
# its entries are found as the lines of text in the box that opened, in the
# exported order. With $2, the open menu's screenshot goes there.
click_in_host_menu() {
  local label=$1 labels index count top bottom
  labels=$(dbusmenu_entries "$(item_bus "$ITEM")" "$(sni_property "$ITEM" Menu | jq -r .)" | cut -f2)
  index=$(grep -nxF -- "$label" <<<"$labels" | cut -d: -f1)
  [[ -n "$index" ]] || fail "the exported menu holds no $label: $(paste -sd'|' <<<"$labels")"
  count=$(wc -l <<<"$labels")
  host_screenshot "$WORK/menu-before.png"
  host_click "$ICON_X" "$ICON_Y" "$MENU_BUTTON"
  MENU_BOX="" MENU_LINES="" SEEN_LINES="" MENU_CLICKED_AT=$SECONDS
  wait_until menu_settled_or_click_again "$count" || {
    cp "$WORK/menu-before.png" "$WORK/menu-open.png" "$ARTIFACTS/" 2>/dev/null
    fail "no menu of $count entries opened on $HOST (the box seen: ${MENU_BOX:-none}, its lines of text: ${MENU_LINES:-none}; $ARTIFACTS/menu-before.png, menu-open.png)"
  }
  [[ -n "${2:-}" ]] && host_screenshot "$2"
  read -r top bottom < <(sed -n "${index}p" <<<"$MENU_LINES")
  host_click "$MENU_X" $(((top + bottom) / 2)) 1
}
# Through the menu the host draws for the icon, clicked with the pointer:
# "Restore" brings the window back and takes the item off the watcher; after
# Go to Tray again, "Exit" ends the program with status 0. $1 names the host
# in messages; what the host called on the bus goes to $HOST-tray-calls.txt.
restore_and_exit_through_host_menu() {
  local calls="$ARTIFACTS/$HOST-tray-calls.txt" status=0
  go_to_host_tray
  click_in_host_menu _Restore "$ARTIFACTS/$HOST-tray-menu.png"
  wait_until main_window_shown || fail "Restore in $1's menu did not bring the window back (the calls: $calls)"
  wait_until item_gone || check_failed "the item stayed on the watcher after Restore"
  # A host may draw the icon a little longer than the item is on the bus:
  # the next Go to Tray starts once the icon is no longer drawn where it was.
  cp "$WORK/tray-after.png" "$WORK/tray-with-icon.png"
  wait_until icon_no_longer_in "$WORK/tray-with-icon.png" "$ICON_BOX" ||
    check_failed "$1 still drew the icon after Restore"
  host_screenshot "$ARTIFACTS/$HOST-tray-restored.png"
  go_to_host_tray
  click_in_host_menu E_xit
  wait_until process_gone "$APP" || fail "Exit in $1's menu did not end the program (the calls: $calls)"
  wait "$APP" || status=$?
  [[ $status -eq 0 ]] || check_failed "Exit in $1's menu ended the program with status $status"
}

# As menu_settled; where the host sets HOST_MENU_CLICK_AGAIN (its menu opens
# only once it has read it, and a click before that shows nothing), a click
# that has shown nothing at all for 3 s is given again, as its user would.
menu_settled_or_click_again() {
  menu_settled "$1" && return 0
  if [[ -n "${HOST_MENU_CLICK_AGAIN:-}" && $MENU_BOX == "1 1 -1 -1" ]] && ((SECONDS - MENU_CLICKED_AT >= 3)); then
    host_click "$ICON_X" "$ICON_Y" "$MENU_BUTTON"
    MENU_CLICKED_AT=$SECONDS MENU_CLICKS=$((${MENU_CLICKS:-1} + 1))
  fi
  return 1
}

# The menu's box holds $1 lines of text, where they were at the previous look
# (the menu has stopped moving in). Sets MENU_LINES.
menu_settled() {
  local w h x y inset=8 lines
  host_screenshot "$WORK/menu-open.png"
  MENU_BOX=$(changed_box "$WORK/menu-before.png" "$WORK/menu-open.png" "$MENU_AREA")
  read -r w h x y <<<"$MENU_BOX"
  ((w > 2 * inset && h > 2 * inset)) || return 1
  MENU_X=$((x + w / 2))
  # Clear of the frame and shadow at the sides; what touches the top or the
  # bottom is the frame's rounded corners, not an entry.
  lines=$(text_lines_in "$WORK/menu-open.png" "$((w - 2 * inset))x${h}+$((x + inset))+${y}" |
    awk -v top="$y" -v bottom="$((y + h - 1))" '$1 > top && $2 < bottom')
  MENU_LINES=$lines
  [[ $(grep -c . <<<"$lines") -eq $1 && "$lines" == "$SEEN_LINES" ]] && return 0
  SEEN_LINES=$lines
  return 1
}

# KDE Plasma on Wayland: kwin_wayland on a virtual output of 1024x768 with
# plasmashell, as an unprivileged user on the session's own buses, no X
# server; returns once the system tray is the watcher's host. KWin takes
# input from our fake-input client $1 and gives screenshots without asking
# (host_screenshot is kwin_screenshot). Sets KWIN, PLASMA, AS_USER (with
# WAYLAND_DISPLAY), ON_BUS and FAKE_INPUT.
PLASMA_PANEL_HEIGHT=44 # along the bottom edge
start_plasma_session() {
  prepare_session_user "$WORK/kde"
  start_session_buses
  FAKE_INPUT=$(binary_for_session "$1")
  cp "$(dirname "${BASH_SOURCE[0]}")/kwin_screenshot.py" "$SESSION_RUNTIME/"
  # Debian's kwin_wayland carries a file capability (cap_sys_resource) that
  # a container may forbid; a plain copy runs without it.
  cp /usr/bin/kwin_wayland "$SESSION_RUNTIME/kwin_wayland"
  [[ $(id -u) -eq 0 ]] && chown "$TEST_USER:" "$SESSION_RUNTIME"/*
  local session=(WAYLAND_DISPLAY=wayland-kde QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
    XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true)
  # The same for the services the bus starts on demand (kded5, kactivitymanagerd).
  "${AS_USER[@]}" dbus-update-activation-environment "${session[@]}" || fail "cannot set the bus's activation environment"
  "${AS_USER[@]}" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$SESSION_RUNTIME/kwin_wayland" --virtual --width 1024 --height 768 --socket wayland-kde --no-lockscreen \
    >"$WORK/kwin.log" 2>&1 &
  KWIN=$!
  PIDS+=($KWIN)
  AS_USER+=("${session[@]}")
  ON_BUS=("${AS_USER[@]}")
  wait_while_alive "$KWIN" bus_has_owner org.kde.KWin.ScreenShot2 ||
    fail "kwin_wayland did not start:
$(cat "$WORK/kwin.log")"
  "${AS_USER[@]}" plasmashell >"$WORK/plasmashell.log" 2>&1 &
  PLASMA=$!
  PIDS+=($PLASMA)
  # A full session's start-up loads kded's watcher module; here we ask for it.
  busctl_session call org.kde.kded5 /kded org.kde.kded5 loadModule s statusnotifierwatcher >/dev/null ||
    fail "kded5 did not load its StatusNotifierWatcher module"
  wait_while_alive "$PLASMA" sni_host_registered_is true || fail "plasmashell's system tray did not become the watcher's host:
$(cat "$WORK/plasmashell.log")"
  rm -f "$WORK/plasma-settled.png"
  wait_until plasma_drawn || fail "plasmashell did not draw its panel and desktop:
$(cat "$WORK/plasmashell.log")"
}
# The panel is drawn, and the desktop above it as at the previous look (the
# wallpaper is in).
plasma_drawn() {
  local shot="$WORK/plasma-now.png" box
  kwin_screenshot "$shot" || return 1
  box=$([[ -e "$WORK/plasma-settled.png" ]] &&
    changed_box "$WORK/plasma-settled.png" "$shot" "1024x$((768 - PLASMA_PANEL_HEIGHT))+0+0")
  mv "$shot" "$WORK/plasma-settled.png"
  [[ "$box" == "1 1 -1 -1" ]] &&
    (($(convert "$WORK/plasma-settled.png" -crop "1024x$PLASMA_PANEL_HEIGHT+0+$((768 - PLASMA_PANEL_HEIGHT))" -format '%k' info:) > 16))
}
# Both wait for KWin, so that a compositor that stopped answering fails the
# test rather than hanging it.
kwin_screenshot() {
  timeout 60 "${AS_USER[@]}" /usr/bin/python3 "$SESSION_RUNTIME/kwin_screenshot.py" | convert ppm:- "$1"
}
# Input through KWin, as fake_input.c describes.
fake_input() { timeout 60 "${AS_USER[@]}" "$FAKE_INPUT" "$@"; }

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
