# Helpers of the Windows end-to-end tests: the program under wine on the
# desktop of lib.sh. Source after lib.sh; set BIN (the .exe) and PREFIX.

WINE_RUN=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/wine-run.sh

# The prefix's wine services are bound to this test's display: they end with it.
trap 'WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true; cleanup' EXIT

# Starts the program; PROGRAM is its process (wine runs it in place).
start_windows_program() {
  WINE_KEEP_DISPLAY=1 "$WINE_RUN" "$PREFIX" "$BIN" 2>"$WORK/err" &
  PROGRAM=$!
  PIDS+=("$PROGRAM")
}

# Starts the desktop and the program and waits for its main window to be drawn
# (saved to $1 when given); MAIN is the window.
start_main_window() {
  start_desktop
  start_windows_program
  MAIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window"
  wait_painted "$MAIN" "$@" || fail "the main window was not drawn"
}

# "width height" of an X window.
window_size() {
  xdotool getwindowgeometry "$1" | awk '/Geometry:/ {split($2, size, "x"); print size[1], size[2]}'
}

# Keys to a window of the program, with the window active.
press() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --delay 100 "$@"
}

# The program's resident memory against a figure in MB.
program_memory_above() { (($(rss_kb "$PROGRAM") > $1 * 1024)); }
program_memory_below() { (($(rss_kb "$PROGRAM") < $1 * 1024)); }
# The program has reserved a pass's block (its address space grew by more than
# $1 MB over what it was at the start); nothing of it need be written yet.
program_reserved_above() { (($(awk '/^VmSize:/ {print $2}' "/proc/$PROGRAM/status") > BASE_VM_KB + $1 * 1024)); }
remember_program_size() { BASE_VM_KB=$(awk '/^VmSize:/ {print $2}' "/proc/$PROGRAM/status"); }
