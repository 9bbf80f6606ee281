#!/usr/bin/env bash
# Runs a Windows program with windows under wine on a private X server:
#   with-display.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The prefix belongs to this display: its wine services end with the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
# shellcheck source=../e2e/x_server.sh
source "$here/../e2e/x_server.sh"
work=$(mktemp -d)
X_SERVER=
cleanup() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [[ -n $X_SERVER ]]; then kill "$X_SERVER" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server_in "$work"
export WINE_KEEP_DISPLAY=1
"$here/../../cmake/wine-run.sh" "$@"
