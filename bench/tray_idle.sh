#!/usr/bin/env bash
# Wake-ups of the idle program with its window shown, in the tray on trayer
# (XEmbed) and on Xfce's panel (StatusNotifierItem), and the D-Bus signals
# its item sends while nothing changes. Prints figures; fails nothing.
#   bench/tray_idle.sh [build-dir]      (WAKE_SECONDS=10 SIGNAL_SECONDS=5 by default)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build/default}" && pwd)
WAKE_SECONDS=${WAKE_SECONDS:-10}
SIGNAL_SECONDS=${SIGNAL_SECONDS:-5}
BIN="$BUILD/ui/brevora-lite"
# The texts the end-to-end helpers wait for, as the build wrote them.
export E2E_TEXTS=${E2E_TEXTS:-$BUILD/tests/e2e-texts}
source "$ROOT/tests/e2e/lib.sh"
source "$ROOT/tests/e2e/tray_lib.sh"
start_desktop

# Context switches, voluntary and not, summed over all the program's threads.
context_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ {n += $2} END {print n + 0}'
}

wakeups_per_second() {
  local before after
  before=$(context_switches "$APP")
  sleep "$WAKE_SECONDS"
  after=$(context_switches "$APP")
  awk -v d=$((after - before)) -v s="$WAKE_SECONDS" 'BEGIN {printf "%.1f", d / s}'
}

start_program() {
  "$BIN" >/dev/null 2>"$WORK/err" &
  APP=$!
  track "$APP"
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "no main window"
  sleep 2 # past start-up
}

# Go to Tray; waits until the window has left the screen.
go_to_tray() {
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  xdotool key alt+t
  E2E_DEADLINE=20 wait_until main_window_hidden || fail "Go to Tray did not hide the window"
  sleep 2 # the host has fetched the icon and the first tooltip
}

end_program() {
  kill "$APP" 2>/dev/null || true
  wait "$APP" 2>/dev/null || true
}

start_program
shown=$(wakeups_per_second)
end_program

start_trayer
start_program
go_to_tray
xembed=$(wakeups_per_second)
end_program
stop_trayer

start_xfce_panel
start_program
go_to_tray
sni=$(wakeups_per_second)
ITEM=$(sni_items_of_pid "$APP" | head -n1)
signals="no item registered"
if [[ -n "$ITEM" ]]; then
  record_item_signals "$ITEM" "$WORK/signals"
  sleep "$SIGNAL_SECONDS"
  new_icon=$(grep -c '^NewIcon$' "$WORK/signals" || true)
  new_tooltip=$(grep -c '^NewToolTip' "$WORK/signals" || true)
  others=$(grep -vc '^NewIcon$\|^NewToolTip' "$WORK/signals" || true)
  signals="NewIcon $new_icon  NewToolTip $new_tooltip  others $others"
  texts=$( { sni_tooltip_title "$ITEM"; sed -n 's/^NewToolTip [a-z]* //p' "$WORK/signals"; } | uniq | paste -sd'|')
fi
end_program

echo "wake-ups per second over ${WAKE_SECONDS} s (goal: about 1, like the window)"
echo "  window shown                      $shown"
echo "  in the tray on trayer (XEmbed)    $xembed"
echo "  in the tray on xfce4-panel (SNI)  $sni"
echo "D-Bus signals of the item in ${SIGNAL_SECONDS} s in the tray  $signals  (goal: 0 while the figures stay)"
[[ -n "${texts:-}" ]] && echo "  tooltips seen: $texts"
grep -qv '^NewIcon$\|^NewToolTip' "$WORK/signals" 2>/dev/null &&
  echo "  other signals: $(grep -v '^NewIcon$\|^NewToolTip' "$WORK/signals" | sort | uniq -c | awk '{printf "%s %s  ", $2, $1}')"
exit 0
