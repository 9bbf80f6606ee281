#!/usr/bin/env bash
# Runs a Windows program with windows under wine on a private X server:
#   with-display.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The prefix belongs to this display: its wine services end with the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
work=$(mktemp -d)
xvfb=
cleanup() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1200); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" WINE_KEEP_DISPLAY=1
status=0
"$here/../../cmake/wine-run.sh" "$@" || status=$?
exit "$status"
