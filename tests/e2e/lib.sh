# Shared helpers of the end-to-end tests: a private X server with a window
# manager, and waiting for the program's window. Source it; set BIN first.
set -euo pipefail

MAIN_CAPTION='Brevora Lite v. 1.03 -- a Corvane (TM) Solution'
ARTIFACTS=${ARTIFACTS:-$(pwd)/artifacts}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
PIDS=()

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# Fails the test; what the program wrote to stderr, if any, comes with it.
fail() {
  echo "FAIL: $*" >&2
  [[ -s "$WORK/err" ]] && { echo "--- the program's stderr:" >&2; cat "$WORK/err" >&2; }
  exit 1
}

# A private D-Bus session bus for this test alone.
start_session_bus() {
  eval "$(dbus-launch --sh-syntax)"
  PIDS+=("$DBUS_SESSION_BUS_PID")
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
start_desktop() {
  local fd_file="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  PIDS+=($!)
  local i
  for i in $(seq 100); do [[ -s "$fd_file" ]] && break; sleep 0.05; done
  [[ -s "$fd_file" ]] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
  if [[ "${1:-}" != "--no-wm" ]]; then
    openbox >/dev/null 2>&1 &
    PIDS+=($!)
    for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break; sleep 0.05; done
  fi
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # What a desktop session provides; the test machine has no sound card.
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export CANBERRA_DRIVER=null
  # A desktop session has its own bus; without one, D-Bus would autolaunch
  # a daemon per X server, slowly and outside the test's control.
  start_session_bus
}

# Prints the X window id of the shown window with exactly this caption, if any.
shown_window() {
  xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[*^$()+?{|\\]/\\&/g')\$" 2>/dev/null | head -n1
}

# Prints the X window id of the window with exactly this caption, waiting up to $2 s.
wait_for_window() {
  local caption=$1 timeout=${2:-20} id="" i
  for i in $(seq $((timeout * 10))); do
    id=$(shown_window "$caption" || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Peak and current resident memory of a process, in kB.
peak_rss_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
