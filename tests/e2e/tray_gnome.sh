#!/usr/bin/env bash
# The tray on GNOME Shell with its AppIndicator extension (X11): Go to Tray
# puts the icon in the top bar; a right click on it opens the menu the shell
# draws; "Restore" in it brings the window back and takes the item off the
# watcher; after Go to Tray again, "Exit" in it ends the program with status 0.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
run_again_if_host_crashes "$@"
start_gnome_shell
HOST_PROCESS=$GNOME_SHELL HOST_LOG=$WORK/gnome-shell.log
PROGRAM=$(binary_for_session "$BIN")

HOST=gnome
# Tray icons sit at the right end of the top bar, right of the clock.
TRAY_AREA="400x${GNOME_TOP_BAR_HEIGHT}+620+0"
MENU_AREA="1024x$((768 - GNOME_TOP_BAR_HEIGHT))+0+$GNOME_TOP_BAR_HEIGHT"
# The right button: the shell opens the icon's menu on it at once, once it
# has read the menu (on a busy machine that comes late: a click before shows
# nothing). Its left click waits to tell a double-click (activation) from a
# single one, and counts a press and a release as two clicks while it has
# yet to fill the menu: a user's left click then brings the window back.
MENU_BUTTON=3
HOST_MENU_CLICK_AGAIN=1
host_screenshot() { import -window root "$1"; }
host_click() { xdotool mousemove "$1" "$2" click "$3"; }

record_host_calls "$ARTIFACTS/$HOST-tray-calls.txt"
start_program "${AS_USER[@]}" "$PROGRAM"

restore_and_exit_through_host_menu "GNOME Shell"
finish_checks
echo "tray on GNOME Shell: ok"
