#!/usr/bin/env bash
# Without a display the program says so in one line and ends non-zero.
BIN=${1:?path of brevora-lite}
set -uo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" 2>&1)
status=$?
[[ $status -ne 0 ]] || { echo "FAIL: status 0 without a display" >&2; exit 1; }
[[ $(printf '%s\n' "$out" | wc -l) -eq 1 ]] || { echo "FAIL: expected one line, got: $out" >&2; exit 1; }
[[ "$out" == *xvfb-run* ]] || { echo "FAIL: the line does not mention xvfb-run: $out" >&2; exit 1; }
echo "no display: ok"
