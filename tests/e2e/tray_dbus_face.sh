#!/usr/bin/env bash
# The icon's D-Bus face on a real host (Xfce's panel): the live interfaces of
# the item and of its menu match their descriptions in the source tree,
# method by method; a table of malformed and hostile calls is answered at
# once, each call; afterwards the program is still in the tray, still
# refreshing, still restored by a click on the panel's icon, and has written
# nothing to stderr.
BIN=${1:?path of brevora-lite}
SOURCE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
start_desktop
start_xfce_panel

face() { /usr/bin/python3 "$(dirname "$0")/dbus_face.py" "$@"; }

start_program
press_go_to_tray
wait_for_tray_item
SERVICE=$(item_bus "$ITEM")

# --- the interfaces as described ---
face interfaces "$SERVICE" "$SOURCE_ROOT/platform/qt/interfaces" | tee "$ARTIFACTS/tray-dbus-interfaces.txt" ||
  check_failed "the live interfaces differ from their descriptions (above)"

# --- bad input: every call answered ---
face bad-input "$SERVICE" | tee "$ARTIFACTS/tray-dbus-bad-input.txt" ||
  check_failed "calls went unanswered or were answered wrongly (above)"

# --- afterwards: still in the tray, still refreshing, still restored by a click ---
kill -0 "$APP" 2>/dev/null || fail "the program ended during the bad input"
main_window_hidden || check_failed "the bad input brought the window back"
[[ $(sni_items_of_pid "$APP") == "$ITEM" ]] || check_failed "the item left the watcher: '$(sni_items_of_pid "$APP")'"
[[ $(sni_tooltip_title "$ITEM") =~ $TRAY_HINT_PATTERN ]] ||
  check_failed "the tooltip is no longer the tray hint: '$(sni_tooltip_title "$ITEM")'"
# The refresh reads the memory figures once a second: watch its reads for a
# few seconds (here the figures themselves may sit at their 4 GiB cap).
reads=$(timeout 4 strace -f -qq -e trace=openat -p "$APP" 2>&1 | grep -c '"/proc/meminfo"' || true)
((reads >= 2)) || check_failed "the program read the memory figures $reads times in 4 s: it no longer refreshes"
square=$(xfce_panel_icon_square) || fail "the panel shows no window holding the icon"
read -r x y size <<<"$square"
xdotool mousemove $((x + size / 2)) $((y + size / 2)) click 1
wait_until main_window_shown || check_failed "a click on the panel's icon did not bring the window back"
check_no_stderr
finish_checks
echo "the icon's D-Bus face: ok"
