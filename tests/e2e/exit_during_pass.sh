#!/usr/bin/env bash
# Exit chosen from the menu during a long AutoFree pass ends the program at
# once with status 0 and nothing on stderr, every time.
BIN=${1:?path of brevora-lite}
ROUNDS=${2:-20}
LIMIT_MS=2000
source "$(dirname "$0")/lib.sh"
start_desktop

for round in $(seq "$ROUNDS"); do
  "$BIN" >"$WORK/out" 2>"$WORK/err" &
  APP=$!
  WIN=$(wait_for_window "$MAIN_CAPTION" 60) || fail "round $round: no window"
  xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
  xdotool key Return                   # Go! in AutoFree mode
  sleep 0.$((RANDOM % 5 + 1))          # somewhere inside the pass
  start=$(date +%s%N)
  xdotool key alt+f                    # File
  sleep 0.2
  xdotool key x                        # Exit
  for i in $(seq $((LIMIT_MS / 20 + 50))); do kill -0 "$APP" 2>/dev/null || break; sleep 0.02; done
  if kill -0 "$APP" 2>/dev/null; then
    kill -9 "$APP"; fail "round $round: still running after Exit"
  fi
  status=0; wait "$APP" || status=$?
  elapsed=$(( ($(date +%s%N) - start) / 1000000 - 200 ))
  [[ $status -eq 0 ]] || { cat "$WORK/err" >&2; fail "round $round: exit status $status"; }
  [[ ! -s "$WORK/err" ]] || { cat "$WORK/err" >&2; fail "round $round: the program wrote to stderr"; }
  (( elapsed <= LIMIT_MS )) || fail "round $round: took $elapsed ms to end"
  echo "round $round: ended in $elapsed ms"
done
echo "exit during pass: ok ($ROUNDS rounds)"
