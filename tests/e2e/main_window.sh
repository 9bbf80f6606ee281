#!/usr/bin/env bash
# The real program under Xvfb: its window, a manual pass started from the
# keyboard, and a screenshot.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
start_desktop
# The desktop's own sound path: with no sound device (as on the test
# machine) the end of the pass must still print nothing.
unset CANBERRA_DRIVER

start_program

count=$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | wc -l)
[[ "$count" -eq 1 ]] || fail "expected one window, found $count"

eval "$(xdotool getwindowgeometry --shell "$WIN")"
[[ "$WIDTH" -eq 398 ]] || fail "window is $WIDTH wide, expected a 398-pixel client area"
(( HEIGHT > 164 && HEIGHT < 164 + 40 )) || fail "window is $HEIGHT high: 164 plus a menu bar expected"
wait_painted "$WIN" || fail "the window was never drawn"
import -window root "$ARTIFACTS/main-window.png"

# Keyboard only: arrow to "Try to free...", Tab to the slider (via Go!),
# nineteen steps right (20 MB), then Enter presses the default button.
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
peak_before=$(peak_rss_kb "$APP")
steps=()
for _ in {1..19}; do steps+=(Right); done
xdotool key --delay 60 Right Tab Tab "${steps[@]}" Return
pass_ran() { (( $(peak_rss_kb "$APP") - peak_before >= 15000 )); }
wait_until pass_ran || fail "no pass of about 20 MB ran (peak RSS $peak_before -> $(peak_rss_kb "$APP") kB)"
# Back in standby: the block is given back and the window is still there.
block_released() { (( $(rss_kb "$APP") < $(peak_rss_kb "$APP") - 10000 )); }
wait_until eval 'process_gone "$APP" || block_released' || true
kill -0 "$APP" 2>/dev/null || fail "the program ended during the pass"
block_released || fail "the pass's block was not released (RSS $(rss_kb "$APP") kB, peak $(peak_rss_kb "$APP") kB)"
import -window root "$ARTIFACTS/main-window-after-pass.png"

# Closing the window ends the program with status 0.
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
xdotool key alt+F4   # the window manager's close
wait_process_gone "$APP" || fail "closing the window did not end the program"
status=0; wait "$APP" || status=$?
[[ $status -eq 0 ]] || fail "closing the window ended with status $status"
[[ ! -s "$WORK/err" ]] || { cat "$WORK/err" >&2; fail "the program wrote to stderr"; }
echo "main window: ok"
