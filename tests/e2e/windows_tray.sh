#!/usr/bin/env bash
# The Windows program's notification-area icon in wine's own desktop, whose
# taskbar forwards the icon's mouse messages as Windows does, driven with the
# pointer: minimising shows no icon; Go to Tray hides the window and its
# taskbar entry and draws the icon with the level picture and the tooltip; a
# left double-click restores; single left and middle clicks do nothing; the
# right button's release opens the menu ("Exit" above a bold "Restore"),
# which a click elsewhere closes; "Restore" restores; "Exit" ends the program
# with status 0 and takes the icon along. Screenshots of the taskbar with the
# icon, the tooltip and the menu.
#   windows_tray.sh PROGRAM.exe WINEPREFIX WINDOW_TEXTS.exe
# The prefix is the test's own: it starts its programs in wine's desktop.
# window_texts.exe (tests/win32) reads the tooltip's text through Win32.
BIN=$1
PREFIX=$2
WINDOW_TEXTS=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=windows_lib.sh
source "$here/windows_lib.sh"

start_on_wine_desktop "$ARTIFACTS/windows-tray-main-window.png"
wait_for wine_taskbar >/dev/null || fail "wine drew no taskbar"
wait_until taskbar_has_button || fail "the taskbar shows no entry for the program"
no_tray_icon || fail "an icon is in the notification area at start"

AWAY=(500 400) # the bare desktop, clear of the window, the taskbar and the menu
window_position() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {print x, $NF}'; }
main_at() { [[ $(window_position "$MAIN") == "$1" ]]; }
window_shown() { window_viewable "$MAIN"; }
restored() { window_shown && no_tray_icon && taskbar_has_button; }
in_tray() { window_unmapped "$MAIN" && tray_icon_at >/dev/null && taskbar_has_no_button; }
position=$(window_position "$MAIN")

# Go to Tray from the menu bar: with its letter (the window has the
# keyboard), or with --pointer a click on it; sets ICON_X and ICON_Y, the
# middle of the icon, and ICON_LEVEL, the level picture it shows.
go_to_tray() {
  if [[ "${1:-}" == --pointer ]]; then
    local item main_x main_y
    import -window "$MAIN" -crop "$(window_size "$MAIN" | cut -d' ' -f1)x45+0+0" +repage "$WORK/menu-bar.png"
    item=$(screen_words "$WORK/menu-bar.png" | awk 'index($5, "Tray") {print $1 + int($3 / 2), $2 + int($4 / 2); exit}')
    [[ -n "$item" ]] || fail "no \"Go to Tray\" in the menu bar"
    read -r main_x main_y <<<"$(window_position "$MAIN")"
    xdotool mousemove $((main_x + ${item% *})) $((main_y + ${item#* })) click 1
  else
    xdotool mousemove "${AWAY[@]}"
    press "$MAIN" alt+t
  fi
  wait_until in_tray || fail "Go to Tray did not hide the window and its taskbar entry behind an icon"
  import -window root "$WORK/tray.png"
  local corner x y
  corner=$(tray_icon_at "$WORK/tray.png") || fail "the icon went away"
  read -r x y <<<"$corner"
  ICON_LEVEL=$(picture_level_at "$WORK/tray.png" "$x" "$y") || fail "the icon shows none of the level pictures"
  ICON_X=$((x + 8)) ICON_Y=$((y + 8))
}

# The tooltip's text, once the pointer rests on the icon and the tooltip on
# the screen has the tray hint's form; the screen goes to $1. A hand that
# sees no tooltip after a rest moves a pixel and rests again: wine's taskbar,
# on a busy machine, can miss the pointer's first coming onto the icon.
tooltip_over_icon() {
  wine_taskbar_tooltip >/dev/null && import -window root "$1" 2>/dev/null || return 1
  wine_tooltip_texts "$WINDOW_TEXTS" | grep -E "$TRAY_HINT_PATTERN"
}
hovered_tooltip() {
  local deadline=$((SECONDS + E2E_DEADLINE)) nudge=0
  while ((SECONDS < deadline)); do
    xdotool mousemove $((ICON_X + nudge)) "$ICON_Y"
    E2E_DEADLINE=3 wait_for tooltip_over_icon "$1" && return
    nudge=$((1 - nudge))
  done
  return 1
}

# The level the figures give (more than a quarter free: 0; a tenth: 1).
level_of() { if (($1 * 4 > $2)); then echo 0; elif (($1 * 10 > $2)); then echo 1; else echo 2; fi; }

# Opens the icon's menu with the right button; sets MENU_W, MENU_H, MENU_X
# and MENU_Y to its window's place.
open_tray_menu() {
  xdotool mousemove "$ICON_X" "$ICON_Y" click 3
  local menu
  menu=$(wait_for program_desktop_popup) || fail "the right button's release on the icon opened no menu"
  read -r MENU_W MENU_H MENU_X MENU_Y < <(geometry_numbers "${menu#* }")
}

# Reads the open menu off the screen $1: "word x y weight" a line, x and y the
# word's middle on the screen.
menu_words() {
  convert "$1" -crop "${MENU_W}x${MENU_H}+$MENU_X+$MENU_Y" +repage "$WORK/menu.png"
  local left top width height word
  screen_words "$WORK/menu.png" | while read -r left top width height word; do
    echo "$word $((MENU_X + left + width / 2)) $((MENU_Y + top + height / 2))" \
      "$(stroke_weight "$WORK/menu.png" "${width}x${height}+$left+$top")"
  done
}

# 0. The caption's minimise button (wine draws the frame: 49 pixels left of
# the right edge) leaves the window in the taskbar and shows no icon; the
# taskbar button brings it back.
read -r main_width _ < <(window_size "$MAIN")
xdotool mousemove $((main_width - 49)) 12 click 1
wait_until main_at "-32000 -32000" || fail "the minimise button did not minimise the window"
no_tray_icon || fail "minimising the window showed an icon in the notification area"
taskbar_has_button || fail "the minimised window left the taskbar"
read -r _ bar_height _ bar_y < <(geometry_numbers "$(wine_taskbar | cut -d' ' -f2)")
xdotool mousemove $((TASKBAR_BUTTONS_FROM + 60)) $((bar_y + bar_height / 2)) click 1
wait_until main_at "$position" || fail "the taskbar button did not bring the minimised window back"

# 1. Go to Tray: the icon, with the level picture, and its tooltip. (After
# the taskbar's click wine keeps the keyboard with the taskbar: the pointer
# chooses the command.)
go_to_tray --pointer
import -window root "$ARTIFACTS/windows-tray-icon.png"
hint=$(hovered_tooltip "$ARTIFACTS/windows-tray-tooltip.png") ||
  fail "no tooltip matching $TRAY_HINT_PATTERN over the icon"
[[ "$hint" =~ $TRAY_HINT_PATTERN ]]
free=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
((free <= total)) || fail "the tooltip reads more free than total memory: $hint"
[[ $(level_of "$free" "$total") == "$ICON_LEVEL" ]] || fail "the icon shows level $ICON_LEVEL, the tooltip's figures another: $hint"
echo "tooltip: $hint; icon: level $ICON_LEVEL"

# 2. A left double-click on the icon restores the window where it was and
# removes the icon.
xdotool mousemove "${AWAY[@]}"
wait_until no_wine_taskbar_tooltip || fail "the tooltip stayed after the pointer left"
xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 80 1
wait_until restored || fail "a double-click on the icon did not bring the window back without the icon"
main_at "$position" || fail "the window came back elsewhere: $(window_position "$MAIN")"
xdotool mousemove "${AWAY[@]}"

# 3. Single left and middle clicks do nothing; the right button's release
# opens the menu, once the program has handled the clicks before it.
go_to_tray
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
xdotool mousemove "${AWAY[@]}" # no double-click with what follows
xdotool mousemove "$ICON_X" "$ICON_Y" click 2
no_program_desktop_popup || fail "a single left or middle click on the icon opened a menu"
open_tray_menu
window_unmapped "$MAIN" || fail "a single left or middle click on the icon brought the window back"
[[ $(desktop_windows | grep -c " $(basename "$BIN") ") -eq 1 ]] || fail "more than the menu opened: $(desktop_windows)"
# Clear of the icon the tooltip goes; the menu stays.
xdotool mousemove $((MENU_X - 40)) $((MENU_Y - 40))
wait_until no_wine_taskbar_tooltip || fail "the tooltip stayed over the menu"
import -window root "$ARTIFACTS/windows-tray-menu.png"
words=$(menu_words "$ARTIFACTS/windows-tray-menu.png")
[[ $(awk '{print $1}' <<<"$words" | paste -sd' ') == "Exit Restore" ]] ||
  fail "the menu does not read \"Exit\" above \"Restore\": $(tr '\n' ';' <<<"$words")"
read -r _ _ exit_y exit_weight <<<"$(sed -n 1p <<<"$words")"
read -r _ restore_x restore_y restore_weight <<<"$(sed -n 2p <<<"$words")"
((exit_y < restore_y)) || fail "\"Exit\" is not above \"Restore\""
awk -v regular="$exit_weight" -v bold="$restore_weight" 'BEGIN {exit !(bold > regular * 1.4)}' ||
  fail "\"Restore\" is not bold (stroke weight $restore_weight against $exit_weight for \"Exit\")"

# 4. "Restore" in the menu restores.
xdotool mousemove "$restore_x" "$restore_y" click 1
wait_until restored || fail "\"Restore\" in the menu did not bring the window back without the icon"
wait_until no_program_desktop_popup || fail "the menu stayed open after \"Restore\""
main_at "$position" || fail "the window came back elsewhere: $(window_position "$MAIN")"

# 5. A click elsewhere closes the menu and changes nothing.
go_to_tray
open_tray_menu
xdotool mousemove "${AWAY[@]}" click 1
wait_until no_program_desktop_popup || fail "a click beside the menu did not close it"
in_tray || fail "a click beside the menu changed the tray state"

# 6. "Exit" in the menu ends the program with status 0; the icon goes with it.
open_tray_menu
xdotool mousemove $((MENU_X - 40)) $((MENU_Y - 40))
wait_until no_wine_taskbar_tooltip || fail "the tooltip stayed over the menu"
import -window root "$WORK/menu-screen.png"
read -r exit_x exit_y < <(menu_words "$WORK/menu-screen.png" | awk '$1 == "Exit" {print $2, $3}')
[[ -n "$exit_x" ]] || fail "no \"Exit\" in the menu"
xdotool mousemove "$exit_x" "$exit_y" click 1
wait_process_gone "$PROGRAM" || fail "\"Exit\" in the menu did not end the program"
status=0
wait "$PROGRAM" || status=$?
[[ "$status" -eq 0 ]] || fail "\"Exit\" in the menu ended the program with status $status"
wait_until no_tray_icon || fail "the icon stayed in the notification area after the program ended"
echo "PASS: windows tray in wine's taskbar"
