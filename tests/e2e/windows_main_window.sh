#!/usr/bin/env bash
# The Windows program under wine on a private desktop: the main window's
# caption and designed client size, a freeing pass started and stopped from
# the keyboard, each information window opened from its menu letter, and a
# screenshot of each window.
#   windows_main_window.sh PROGRAM.exe WINEPREFIX
BIN=$1
PREFIX=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=windows_lib.sh
source "$here/windows_lib.sh"

start_main_window "$ARTIFACTS/windows-main-window.png"
main=$MAIN

# The client area is the designed 398 x 164 under the menu bar (the window
# manager draws the frame and caption).
read -r width height < <(window_size "$main")
[[ "$width" -eq 398 ]] || fail "the main window is $width pixels wide, not 398"
((height > 164 && height <= 164 + 40)) || fail "the main window is $height pixels high: not 164 and a menu bar"

# A pass from the keyboard: Enter presses the default button "&Go!", AutoFree
# works on all memory; Enter again presses "&Stop" while the fill runs.
remember_program_size
press "$main" Return
POLL=0.01 wait_until program_reserved_above 1000 || fail "no pass started (no block was reserved)"
xdotool key Return
wait_until program_memory_below 200 || fail "the pass did not end after Stop"
peak=$(( $(peak_rss_kb "$PROGRAM") / 1024 ))
((peak < 3500)) || fail "the pass filled ${peak} MB: Stop did not end it early"
# Back in standby the button says "&Go!" again, drawn as at the start: the
# button's box (group box at 5,73, button at 9,17, 49 x 25, under the menu bar).
go_button="49x25+$((5 + 9))+$((height - 164 + 73 + 17))"
convert "$ARTIFACTS/windows-main-window.png" -crop "$go_button" +repage "$WORK/go-start.png"
go_button_as_at_start() {
  import -window "$main" -crop "$go_button" +repage "$WORK/go-now.png" 2>/dev/null &&
    [[ $(compare -metric AE "$WORK/go-start.png" "$WORK/go-now.png" null: 2>&1) == 0 ]]
}
wait_until go_button_as_at_start || fail "the window did not come back to standby (no \"Go!\" button)"
import -window "$main" "$ARTIFACTS/windows-main-window-after-pass.png"

# Each information window from its letter in the menu bar. The usage notes
# and the contribution window close with Enter on their only button; in the
# about window Enter presses the donation button, which opens the
# contribution window over it, and Alt+O presses "&OK".
open_window() { # letter caption screenshot: prints the window
  local window
  press "$main" "alt+$1"
  window=$(wait_for_window "$2") || fail "Alt+$1 opened no window \"$2\""
  wait_painted "$window" "$ARTIFACTS/$3.png" || fail "\"$2\" was not drawn"
  echo "$window"
}
close_with() { # window caption keys...
  local window=$1 caption=$2
  shift 2
  press "$window" "$@"
  wait_window_gone "$caption" || fail "$* did not close \"$caption\""
}

usage=$(open_window i "$NOTES_CAPTION" windows-usage-notes)
close_with "$usage" "$NOTES_CAPTION" Return

about=$(open_window b "$ABOUT_CAPTION" windows-about)
press "$about" Return
contribution=$(wait_for_window "$CONTRIBUTION_CAPTION") || fail "Enter in the about window opened no contribution window"
wait_painted "$contribution" "$ARTIFACTS/windows-contribution-over-about.png" || fail "the contribution window was not drawn"
close_with "$contribution" "$CONTRIBUTION_CAPTION" Return
shown_window "$ABOUT_CAPTION" >/dev/null || fail "the about window went with the contribution window"
close_with "$about" "$ABOUT_CAPTION" alt+o

contribution=$(open_window m "$CONTRIBUTION_CAPTION" windows-contribution)
close_with "$contribution" "$CONTRIBUTION_CAPTION" Return

# Closing the main window ends the program with status 0.
press "$main" alt+F4
wait_process_gone "$PROGRAM" || fail "the program did not end with its main window"
wait "$PROGRAM" || fail "the program ended with status $?"
echo "PASS: windows main window"
