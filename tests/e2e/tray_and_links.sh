#!/usr/bin/env bash
# The tray with a real XEmbed host (trayer) on a private session bus, the
# error box where there is none, and the three addresses handed to the
# desktop (a recording xdg-open early on PATH). Screenshots of the three
# information windows go to the artifacts.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
start_desktop

record_shell_opens

start_active_program() {
  start_program
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
}

no_tray_icon_window() { ! tray_icon_window; }

# --- with a tray host ---
start_trayer
start_active_program
xdotool key alt+t          # Go to &Tray
ICON=$(wait_for tray_icon_window) || fail "no icon came into the tray"
wait_until main_window_hidden || fail "the main window is still shown after Go to Tray"
wait_until icon_painted "$ICON" || fail "the icon in the tray was never drawn"

eval "$(xdotool getwindowgeometry --shell "$ICON")"
ICON_X=$((X + WIDTH / 2)) ICON_Y=$((Y + HEIGHT / 2))
# Resting over the icon shows its tooltip, which a refresh sets: the first Go
# to Tray shows the icon without one, and the refresh after it (within a
# second) sets it. The pointer comes to rest after that refresh, as a
# tooltip asked for earlier has no text to show.
sleep 1.2
xdotool mousemove "$ICON_X" "$ICON_Y"
TIP=$(wait_for program_tooltip) || fail "no tooltip over the icon in the tray"
wait_painted "$TIP" || fail "the icon's tooltip was never drawn"
import -window root "$ARTIFACTS/tray-icon.png"
# The pop-up menu opens on the right button's release, not on its press.
xdotool mousedown 3
# Nothing to wait for: a menu that does not open is given half a second to show.
sleep 0.5
program_menu >/dev/null && fail "the pop-up menu opened on the right button's press"
xdotool mouseup 3
MENU=$(wait_for program_menu) || fail "no pop-up menu on the right button's release over the icon"
wait_painted "$MENU" || fail "the pop-up menu was never drawn"
import -window root "$ARTIFACTS/tray-menu.png"
xdotool key Escape
wait_until no_program_menu || fail "Escape did not close the pop-up menu"
main_window_shown && fail "the pop-up menu brought the window back"
xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 120 1
wait_until main_window_shown || fail "a double-click on the icon did not bring the window back"
wait_until no_tray_icon_window || fail "the icon stayed in the tray after restoring"

# --- the information windows and their addresses ---
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
# How many addresses the desktop has been handed.
opened_count() { grep -c -- '^--$' "$WORK/opened" 2>/dev/null || true; }
opened_at_least() { (( $(opened_count) >= $1 )); }

xdotool key alt+i
INFO=$(wait_for_window "$NOTES_CAPTION") || fail "no usage notes window"
wait_painted "$INFO" || fail "the usage notes window was never drawn"
import -window root "$ARTIFACTS/usage-notes.png"
xdotool key Return
wait_window_gone "$NOTES_CAPTION" || fail "Return did not close the usage notes window"

xdotool key alt+b
ABOUT=$(wait_for_window "$ABOUT_CAPTION") || fail "no about window"
wait_painted "$ABOUT" || fail "the about window was never drawn"
import -window root "$ARTIFACTS/about.png"
# One at a time, so that the addresses are recorded in the order handed.
xdotool mousemove --window "$ABOUT" 150 137 click 1      # the mail link
wait_until opened_at_least 1 || fail "the mail link handed nothing to the desktop"
xdotool mousemove --window "$ABOUT" 250 153 click 1      # the website link
wait_until opened_at_least 2 || fail "the website link handed nothing to the desktop"
xdotool key Return                                       # the donation button
CONTRIBUTION=$(wait_for_window "$CONTRIBUTION_CAPTION") || fail "no contribution window"
wait_painted "$CONTRIBUTION" || fail "the contribution window was never drawn"
import -window root "$ARTIFACTS/contribution.png"
xdotool mousemove --window "$CONTRIBUTION" 140 230 click 1   # the donation picture
wait_until opened_at_least 3 || fail "the donation picture handed nothing to the desktop"
window_viewable "$CONTRIBUTION" || fail "the donation picture closed the contribution window"
xdotool key Return         # Cancel
wait_window_gone "$CONTRIBUTION_CAPTION" || fail "Return did not close the contribution window"
wait_until window_active "$ABOUT" || fail "the about window did not become active again"
xdotool key Return         # the about window's default button again opens a new one
CONTRIBUTION=$(wait_for_window "$CONTRIBUTION_CAPTION") || fail "no second contribution window"
xdotool key Return
wait_window_gone "$CONTRIBUTION_CAPTION" || fail "Return did not close the second contribution window"

expected=$(printf '%s\n' "mailto:contact@corvane.example" -- "https://www.corvane.example" -- \
  "https://www.paypal.com/xclick/business=donations%40corvane.example&item_name=Corvane+Solutions+Contribution&no_shipping=1&return=https%3A//www.corvane.example&cancel_return=https%3A//www.corvane.example" --)
actual=$(cat "$WORK/opened" 2>/dev/null || true)
[[ "$actual" == "$expected" ]] || fail "the desktop was handed:
$actual
expected:
$expected"
kill "$APP"; wait "$APP" 2>/dev/null || true

# --- without a tray host ---
stop_trayer
start_active_program
xdotool key alt+t
BOX=$(wait_for_window "$APP_TITLE") || fail "no error box without a tray"
wait_painted "$BOX" || fail "the error box was never drawn"
import -window root "$ARTIFACTS/no-tray-error.png"
main_window_shown || fail "the main window left the screen without a tray"
xdotool key Return
echo "tray and links: ok"
