#!/usr/bin/env bash
# The program as assistive technology sees it, on a private accessibility bus.
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen_reader_lib.sh"
start_desktop
start_accessibility_bus

start_program env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BIN"
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$APP" || fail "accessibility check"
echo "accessibility: ok"
