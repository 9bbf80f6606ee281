#!/usr/bin/env bash
# The three information windows as a screen reader gets them, on a private
# accessibility bus: reading order, the links and the donation picture opened
# through their actions (a recording xdg-open early on PATH), and the gauge.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen_reader_lib.sh"
start_desktop
start_accessibility_bus

record_shell_opens

start_program env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BIN"
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
/usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$APP" "$WORK/opened" || fail "screen reader check"
echo "screen reader: ok"
