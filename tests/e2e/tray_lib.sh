# shellcheck shell=bash
# Helpers of the tests with a tray: the program's StatusNotifierItem and its
# menu on the session bus, the tray hosts (Xfce's panel, trayer, a watcher of
# our own, GNOME Shell, KDE Plasma, sway with waybar) and a host's own menu
# driven with the pointer. Source after lib.sh.

# --- XEmbed trays and the program's item on the session bus ---

# Whether the tray icon's X window $1 has been drawn: more than a ground and
# a frame. Pixel art drawn by repeating pixels keeps its own few colours.
icon_painted() {
  import -window "$1" "$WORK/icon.png" 2>/dev/null && (($(picture_colours "$WORK/icon.png") > 4))
}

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

SNI_WATCHER=org.kde.StatusNotifierWatcher
SNI_ITEM_PATH=/StatusNotifierItem
SNI_ITEM_INTERFACE=org.kde.StatusNotifierItem
DBUSMENU_INTERFACE=com.canonical.dbusmenu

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
  track "$!"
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
  track "$!"
  # Our own signal, sent until the recording has seen one, shows that it listens.
  # shellcheck disable=SC2034 # read by the eval below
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
    track "$!"
    wait_until bus_has_owner org.xfce.Xfconf || fail "xfconfd did not start"
  fi
  xfce4-panel --disable-wm-check --sm-client-disable >"$WORK/panel.log" 2>&1 &
  PANEL=$!
  track "$PANEL"
  wait_until bus_has_owner "$SNI_WATCHER" || fail "xfce4-panel's status tray did not start: $(cat "$WORK/panel.log")"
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
  # shellcheck disable=SC2034 # all that getwindowgeometry --shell sets, kept local
  local id X Y WIDTH HEIGHT SCREEN WINDOW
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
  track "$TRAYER"
  wait_until xdotool search --class trayer || fail "trayer did not start"
  # It takes the tray selection after mapping its window.
  wait_until xembed_tray_owned || fail "trayer did not take the tray selection"
}

# A StatusNotifierWatcher of the test's own with one host (no panel draws
# anything); stop_watcher_host makes the host leave while the watcher stays.
start_watcher_with_host() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/status_notifier_watcher.py" &
  WATCHER=$!
  track "$WATCHER"
  wait_until bus_has_owner "$SNI_WATCHER" || fail "the test's watcher did not start"
}

stop_watcher_host() {
  kill -USR1 "$WATCHER"
  wait_until sni_host_registered_is false ||
    fail "the test's watcher kept its host"
}

# The program's small mapped window inside the tray, if any.
tray_icon_window() {
  # shellcheck disable=SC2034 # all that getwindowgeometry --shell sets, kept local
  local id X Y WIDTH HEIGHT SCREEN WINDOW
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

BAR_HEIGHT=28 # waybar's, along the top edge of the 1024-pixel-wide output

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
  follow "$session"
  local socket="" deadline=$((SECONDS + E2E_DEADLINE))
  while ((SECONDS < deadline)); do
    socket=$(compgen -G "$SWAY_RUNTIME/sway-ipc.*.sock" | head -n1 || true)
    [[ -n "$socket" && -e "$SWAY_RUNTIME/wayland-1" ]] && break
    kill -0 "$session" 2>/dev/null || break
    sleep "$POLL"
  done
  SWAY_PID=$(cat "$SWAY_RUNTIME/sway.pid" 2>/dev/null || true)
  track "$SWAY_PID"
  if [[ -z "$socket" || ! -e "$SWAY_RUNTIME/wayland-1" ]]; then
    kill "$session" 2>/dev/null || true
    fail "sway did not start:
$(cat "$WORK/sway.log")"
  fi
  AS_USER+=(WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$socket" DBUS_SESSION_BUS_ADDRESS="$(cat "$SWAY_RUNTIME/bus")")
  ON_BUS=("${AS_USER[@]}")
  follow "$(busctl_session call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s org.freedesktop.DBus | jq -r '.data[0]')"
  if [[ "${1:-}" == --waybar ]]; then
    "${AS_USER[@]}" waybar -c "$SWAY_RUNTIME/waybar.json" -s /etc/xdg/waybar/style.css >"$WORK/waybar.log" 2>&1 &
    WAYBAR=$!
    track "$WAYBAR"
    wait_until bus_has_owner "$SNI_WATCHER" || fail "waybar's tray did not start:
$(cat "$WORK/waybar.log")"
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
  track "$POINTER_PID"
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

# --- Full desktops as tray hosts: GNOME Shell and KDE Plasma ---

# Records in $1, until the test ends, the calls the tray host makes on the
# items' and menus' interfaces, with every error reply on the session bus.
record_host_calls() {
  "${ON_BUS[@]}" dbus-monitor --session "type='method_call',interface='$SNI_ITEM_INTERFACE'" \
    "type='method_call',interface='$DBUSMENU_INTERFACE'" "type='error'" >"$1" 2>&1 &
  track "$!"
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
# shellcheck disable=SC2034 # for the tests that source this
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
  track "$GNOME_SHELL"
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
  local height left top x0="" x1=""
  IFS='x+' read -r _ height left top <<<"$3"
  read -r x0 x1 < <(convert "$1" "$2" -compose difference -composite -crop "$3" +repage -separate \
    -evaluate-sequence max -threshold 5% -scale 'x1!' -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 && $3 > 0 { if (n && $1 > last + 3) exit; if (!n) first = $1; last = $1; n++ }
      END { if (n) print first, last }') || true
  [[ -n "$x1" ]] || { echo "1 1 -1 -1"; return 0; }
  changed_box "$1" "$2" "$((x1 - x0 + 1))x${height}+$((left + x0))+${top}"
}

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
  track "$KWIN"
  AS_USER+=("${session[@]}")
  ON_BUS=("${AS_USER[@]}")
  wait_while_alive "$KWIN" bus_has_owner org.kde.KWin.ScreenShot2 ||
    fail "kwin_wayland did not start:
$(cat "$WORK/kwin.log")"
  "${AS_USER[@]}" plasmashell >"$WORK/plasmashell.log" 2>&1 &
  PLASMA=$!
  track "$PLASMA"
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
