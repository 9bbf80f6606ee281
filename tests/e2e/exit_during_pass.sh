#!/usr/bin/env bash
# Exit chosen from the menu during a long AutoFree pass ends the program at
# once with status 0 and nothing on stderr, every time.
BIN=${1:?path of brevora-lite}
ROUNDS=${2:-20}
# "At once" is a matter of time: far less than a pass lasts, and far more than
# ending takes even on a loaded machine. Counted from the key that chooses Exit.
LIMIT_MS=2000
source "$(dirname "$0")/lib.sh"
start_desktop

task_count() { find "/proc/$APP/task" -mindepth 1 -maxdepth 1 | wc -l; }
more_threads_than_idle() { (($(task_count) > threads_idle)); }

for round in $(seq "$ROUNDS"); do
  launch_program "$BIN"
  WIN=$(wait_for_window "$MAIN_CAPTION") || fail "round $round: no window"
  xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
  threads_idle=$(task_count)
  xdotool key Return                   # Go! in AutoFree mode
  wait_until more_threads_than_idle || fail "round $round: Go! started no worker thread"
  # Time itself is varied here: Exit comes somewhere inside the pass.
  sleep 0.$((RANDOM % 5 + 1))
  xdotool key alt+f                    # File
  wait_until program_menu || fail "round $round: the File menu did not open"
  start=$(date +%s%N)
  xdotool key x                        # Exit
  wait_process_gone "$APP" || { kill -9 "$APP"; fail "round $round: still running after Exit"; }
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  status=0; wait "$APP" || status=$?
  [[ $status -eq 0 ]] || { cat "$WORK/err" >&2; fail "round $round: exit status $status"; }
  [[ ! -s "$WORK/err" ]] || { cat "$WORK/err" >&2; fail "round $round: the program wrote to stderr"; }
  (( elapsed <= LIMIT_MS )) || fail "round $round: took $elapsed ms to end"
  echo "round $round: ended in $elapsed ms"
done
echo "exit during pass: ok ($ROUNDS rounds)"
