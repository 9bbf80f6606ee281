#!/usr/bin/env bash
# The tray on KDE Plasma (Wayland, no X server): Go to Tray puts the icon in
# the panel's system tray; a right click on it opens the menu Plasma draws;
# "Restore" in it brings the window back and takes the item off the watcher;
# after Go to Tray again, "Exit" in it ends the program with status 0.
BIN=${1:?path of brevora-lite}
FAKE_INPUT_CLIENT=${2:?path of brevora-fake-input}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
run_again_if_host_crashes "$@"
start_plasma_session "$FAKE_INPUT_CLIENT"
HOST_PROCESS=$PLASMA HOST_LOG=$WORK/plasmashell.log
BEFORE_CLEANUP+=('cp "$WORK/plasmashell.log" "$ARTIFACTS/"')
PROGRAM=$(binary_for_session "$BIN")

HOST=kde
# The system tray's icons, left of the clock at the panel's right end.
TRAY_AREA="280x${PLASMA_PANEL_HEIGHT}+600+$((768 - PLASMA_PANEL_HEIGHT))"
MENU_AREA="1024x$((768 - PLASMA_PANEL_HEIGHT))+0+0"
MENU_BUTTON=3
BUTTONS=([1]=272 [3]=273) # evdev's BTN_LEFT, BTN_RIGHT
KEY_LEFTALT=56 KEY_T=20
host_screenshot() { kwin_screenshot "$1"; }
# Motion first, as from a real mouse: Plasma's items react to hovering.
host_click() { fake_input move "$1" "$2" pause 100 button "${BUTTONS[$3]}" 1 button "${BUTTONS[$3]}" 0; }
host_go_to_tray() { fake_input key $KEY_LEFTALT 1 key $KEY_T 1 key $KEY_T 0 key $KEY_LEFTALT 0; }
# No X server to ask: the window is on screen when a window-sized part of the
# desktop above the panel has changed since the program started.
main_window_shown() {
  local w h x y
  host_screenshot "$WORK/now.png"
  read -r w h x y < <(changed_box "$WORK/desktop.png" "$WORK/now.png" "$MENU_AREA")
  ((w >= 300 && h >= 150))
}

host_screenshot "$WORK/desktop.png"
record_host_calls "$ARTIFACTS/$HOST-tray-calls.txt"
launch_program "${AS_USER[@]}" "$PROGRAM"
wait_until main_window_shown || {
  cp "$WORK/desktop.png" "$ARTIFACTS/kde-desktop.png"
  cp "$WORK/now.png" "$ARTIFACTS/kde-no-window.png"
  fail "no main window on Plasma's screen (see kde-desktop.png, kde-no-window.png)"
}
host_screenshot "$ARTIFACTS/kde-main-window.png"

restore_and_exit_through_host_menu "KDE Plasma"
finish_checks
echo "tray on KDE Plasma: ok"
