#!/usr/bin/env bash
# The tray host ending while the window is in the tray, on an XEmbed tray
# (trayer), on a StatusNotifierItem host (Xfce's panel) and on a watcher that
# stays on the bus when its last host leaves: the window comes
# back by itself, and Go to Tray with no host left shows the error box while
# the window stays.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
start_desktop

# In the tray: XEmbed gives the program a small mapped window inside trayer;
# on the panel the program's item is registered with the watcher.
in_xembed_tray() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    (( WIDTH <= 64 && HEIGHT <= 64 )) && return 0
  done
  return 1
}
in_status_notifier_tray() { [[ -n $(sni_items_of_pid "$APP") ]]; }

#   host          start             in the tray             end
hosts=(
  "trayer       start_trayer      in_xembed_tray          stop_trayer"
  "xfce4-panel  start_xfce_panel  in_status_notifier_tray stop_xfce_panel"
  "watcher-host start_watcher_with_host in_status_notifier_tray stop_watcher_host"
)
for row in "${hosts[@]}"; do
  read -r host start in_tray stop <<<"$row"
  "$start"
  launch_program "$BIN"
  wait_for_window "$MAIN_CAPTION" >/dev/null || fail "$host: no main window"
  press_go_to_tray
  wait_until "$in_tray" || fail "$host: Go to Tray put nothing into the tray"
  wait_until main_window_hidden || fail "$host: the main window is still shown after Go to Tray"

  "$stop"
  wait_until main_window_shown || fail "$host: the window stayed hidden after the tray host ended"
  WIN=$(shown_window "$MAIN_CAPTION")
  wait_painted "$WIN" || fail "$host: the window came back undrawn"
  import -window root "$ARTIFACTS/tray-host-gone-$host.png"

  # No host left: the error box, and the window stays.
  press_go_to_tray
  BOX=$(wait_for_window "$APP_TITLE") || fail "$host: Go to Tray with no host showed no error box"
  wait_painted "$BOX" || fail "$host: the error box was never drawn"
  import -window root "$ARTIFACTS/tray-host-gone-$host-error.png"
  xdotool windowactivate --sync "$BOX" 2>/dev/null || true
  xdotool key Return
  wait_window_gone "$APP_TITLE" || fail "$host: Return did not close the error box"
  main_window_shown || fail "$host: the main window left the screen with no tray host"
  kill -0 "$APP" 2>/dev/null || fail "$host: the program ended"
  kill "$APP"
  wait "$APP" 2>/dev/null || true
  echo "$host: ok"
done
# A watcher that drops the item (a host that could not set it up): the item
# is offered again and the window stays in the tray while the host has its
# 15 s; dropped each time for longer, the window comes back by itself.
end_processes "$WATCHER"
wait_until bus_has_no_owner "$SNI_WATCHER" || fail "the watcher of the rows above stayed on the bus"
start_watcher_with_host
launch_program "$BIN"
wait_for_window "$MAIN_CAPTION" >/dev/null || fail "dropped item: no main window"
press_go_to_tray
wait_until in_status_notifier_tray || fail "dropped item: Go to Tray put nothing into the tray"
wait_until main_window_hidden || fail "dropped item: the main window is still shown after Go to Tray"
kill -INT "$WATCHER"
wait_until in_status_notifier_tray || fail "dropped item: the item was not offered again"
main_window_hidden || fail "dropped item: the window came back while the item was offered again"
first_drop=$SECONDS
until main_window_shown; do
  ((SECONDS - first_drop < 30)) || fail "dropped item: the window stayed hidden after the item was dropped for 30 s"
  in_status_notifier_tray && kill -INT "$WATCHER"
  sleep 0.2
done
((SECONDS - first_drop >= 14)) || fail "dropped item: the window came back $((SECONDS - first_drop)) s after the first drop, before the host's 15 s"
end_processes "$APP" "$WATCHER"
echo "dropped item: ok"
echo "tray host gone: ok"
