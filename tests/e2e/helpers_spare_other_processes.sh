#!/usr/bin/env bash
# The helpers' own cleanup: a process a test started and that ended early
# leaves its number free, and a machine with tests side by side hands it out
# again within minutes. The cleanup at the end of the test must then spare
# the process that has the number now (another test's X server or desktop).
# The number is handed out again on purpose (/proc/sys/kernel/ns_last_pid,
# which needs root; skipped without).
BIN=${1:?path of brevora-lite}
source "$(dirname "$0")/lib.sh"
[[ -w /proc/sys/kernel/ns_last_pid ]] || { echo "skipped: needs root to choose a process number"; exit 77; }

sleep 0.1 &
early=$!
track "$early"
wait "$early"
# A process outside the test (its parent gone) given the same number.
other=""
for _ in $(seq 20); do
  echo $((early - 2)) >/proc/sys/kernel/ns_last_pid
  (sleep 60 >/dev/null 2>&1 &)
  for _ in $(seq 20); do
    [[ $(cat "/proc/$early/comm" 2>/dev/null) == sleep ]] && other=$early && break
    sleep 0.1
  done
  [[ -n "$other" ]] && break
done
[[ -n "$other" ]] || fail "could not hand the number $early out again"
end_processes "${PIDS[@]}"
if kill -0 "$other" 2>/dev/null; then
  kill "$other"
else
  fail "the cleanup ended process $other, which took the number of one the test had started"
fi
echo "helpers spare other processes: ok"
