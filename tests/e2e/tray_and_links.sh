#!/usr/bin/env bash
# The tray with a real XEmbed host (trayer) on a private session bus, the
# error box where there is none, and the three addresses handed to the
# desktop (a recording xdg-open early on PATH). Screenshots of the three
# information windows go to the artifacts.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
start_desktop

# Records what the program hands to the desktop, one argument per line.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<SCRIPT
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done >>"$WORK/opened"
printf -- '--\n' >>"$WORK/opened"
SCRIPT
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

start_program() {
  "$BIN" >"$WORK/out" 2>"$WORK/err" &
  APP=$!
  PIDS+=($APP)
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window"
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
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

main_window_shown() { [[ -n "$(shown_window "$MAIN_CAPTION" || true)" ]]; }

# The program's pop-up menu, if shown: a viewable window of its own wider
# than the icon.
popup_menu_window() {
  local id
  for id in $(xdotool search --pid "$APP" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    if (( WIDTH > 64 && HEIGHT > 20 )) && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
      echo "$id"; return 0
    fi
  done
  return 1
}

# --- with a tray host ---
trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true >/dev/null 2>&1 &
TRAYER=$!
PIDS+=($TRAYER)
for i in $(seq 100); do xdotool search --class trayer >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
start_program
xdotool key alt+t          # Go to &Tray
ICON=""
for i in $(seq 50); do ICON=$(tray_icon_window) && break; sleep 0.1; done
[[ -n "$ICON" ]] || fail "no icon came into the tray"
for i in $(seq 50); do main_window_shown || break; sleep 0.1; done
main_window_shown && fail "the main window is still shown after Go to Tray"
sleep 1.2                  # a refresh sets the tooltip
import -window root "$ARTIFACTS/tray-icon.png"

eval "$(xdotool getwindowgeometry --shell "$ICON")"
ICON_X=$((X + WIDTH / 2)) ICON_Y=$((Y + HEIGHT / 2))
# The pop-up menu opens on the right button's release, not on its press.
xdotool mousemove "$ICON_X" "$ICON_Y" mousedown 3
sleep 0.5
popup_menu_window >/dev/null && fail "the pop-up menu opened on the right button's press"
xdotool mouseup 3
MENU=""
for i in $(seq 50); do MENU=$(popup_menu_window) && break; sleep 0.1; done
[[ -n "$MENU" ]] || fail "no pop-up menu on the right button's release over the icon"
import -window root "$ARTIFACTS/tray-menu.png"
xdotool key Escape
for i in $(seq 50); do popup_menu_window >/dev/null || break; sleep 0.1; done
main_window_shown && fail "the pop-up menu brought the window back"
xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 120 1
for i in $(seq 50); do main_window_shown && break; sleep 0.1; done
main_window_shown || fail "a double-click on the icon did not bring the window back"
for i in $(seq 50); do tray_icon_window >/dev/null || break; sleep 0.1; done
tray_icon_window >/dev/null && fail "the icon stayed in the tray after restoring"

# --- the information windows and their addresses ---
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
xdotool key alt+i
INFO=$(wait_for_window "Brevora Lite v. 1.03 Usage Notes") || fail "no usage notes window"
sleep 0.3
import -window root "$ARTIFACTS/usage-notes.png"
xdotool key Return
for i in $(seq 50); do xdotool search --onlyvisible --name "Usage Notes" >/dev/null 2>&1 || break; sleep 0.1; done

xdotool key alt+b
ABOUT=$(wait_for_window "About Brevora Lite v. 1.03") || fail "no about window"
sleep 0.3
import -window root "$ARTIFACTS/about.png"
xdotool mousemove --window "$ABOUT" 150 137 click 1      # the mail link
xdotool mousemove --window "$ABOUT" 250 153 click 1      # the website link
xdotool key Return                                       # the donation button
CONTRIBUTION=$(wait_for_window "Help support us by making a donation.") || fail "no contribution window"
sleep 0.3
import -window root "$ARTIFACTS/contribution.png"
xdotool mousemove --window "$CONTRIBUTION" 140 230 click 1   # the donation picture
sleep 1
xdotool key Return         # Cancel
sleep 0.3
xdotool key Return         # the about window's default button again opens a new one
CONTRIBUTION=$(wait_for_window "Help support us by making a donation.") || fail "no second contribution window"
xdotool key Return

expected=$(printf '%s\n' "mailto:contact@corvane.example" -- "https://www.corvane.example" -- \
  "https://www.paypal.com/xclick/business=donations%40corvane.example&item_name=Corvane+Solutions+Contribution&no_shipping=1&return=https%3A//www.corvane.example&cancel_return=https%3A//www.corvane.example" --)
actual=$(cat "$WORK/opened" 2>/dev/null || true)
[[ "$actual" == "$expected" ]] || fail "the desktop was handed:
$actual
expected:
$expected"
kill "$APP"; wait "$APP" 2>/dev/null || true

# --- without a tray host ---
kill "$TRAYER"; wait "$TRAYER" 2>/dev/null || true
sleep 0.5
start_program
xdotool key alt+t
BOX=$(wait_for_window "Brevora Lite: Corvane Solutions (TM)" 10) || fail "no error box without a tray"
import -window root "$ARTIFACTS/no-tray-error.png"
main_window_shown || fail "the main window left the screen without a tray"
xdotool key Return
echo "tray and links: ok"
