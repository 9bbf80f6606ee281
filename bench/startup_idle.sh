#!/usr/bin/env bash
# Start-up time, resident memory and idle CPU of the program, side by side
# with the least Qt Widgets window (the floor), under Xvfb; then the cost of
# one refresh. Prints figures; fails nothing.
#   bench/startup_idle.sh [build-dir]     (STARTS=7 PAIRS=11 MAP_PAIRS=31 IDLE_SECONDS=60 by default)
# START_ONLY=1 prints the start-up figures alone.
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build/default}" && pwd)
STARTS=${STARTS:-7}
PAIRS=${PAIRS:-11}
MAP_PAIRS=${MAP_PAIRS:-31}
IDLE_SECONDS=${IDLE_SECONDS:-60}
# The texts the end-to-end helpers wait for, as the build wrote them.
export E2E_TEXTS=${E2E_TEXTS:-$BUILD/tests/e2e-texts}
source "$ROOT/tests/e2e/lib.sh"
start_desktop

PROGRAM="$BUILD/ui/brevora-lite"
FLOOR="$BUILD/bench/floor-window"
PROGRAM_CAPTION='Brevora Lite v\. 1\.03 -- a Corvane \(TM\) Solution'
FLOOR_CAPTION='Floor window'

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Microseconds from launch until the window is mapped.
time_to_map() {
  local binary=$1 caption=$2 start end pid
  start=$(date +%s%N)
  "$binary" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^${caption}\$" >/dev/null 2>&1; do sleep 0.002; done
  end=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000 ))
}

# The program and the floor started in turn, PAIRS times after one warm-up
# each; prints the median of the pairs' ratios, then the smallest and the
# largest: a pair shares the machine's moment, busy or not.
pair_ratios() {
  local program floor
  time_to_map "$PROGRAM" "$PROGRAM_CAPTION" >/dev/null
  time_to_map "$FLOOR" "$FLOOR_CAPTION" >/dev/null
  for _ in $(seq "$PAIRS"); do
    program=$(time_to_map "$PROGRAM" "$PROGRAM_CAPTION")
    floor=$(time_to_map "$FLOOR" "$FLOOR_CAPTION")
    awk -v p="$program" -v f="$floor" 'BEGIN {printf "%.4f\n", p / f}'
  done | sort -n | awk '{a[NR]=$1} END {printf "%.2f %.2f %.2f\n", a[int((NR+1)/2)], a[1], a[NR]}'
}

# Microseconds from launch to the first map, the process ended there by
# end-at-first-map (no poll of the X server in the figure).
END_AT_MAP="$BUILD/bench/libend-at-first-map.so"
to_first_map() {
  local start end
  start=$(date +%s%N)
  LD_PRELOAD="$END_AT_MAP" "$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

# The program and the floor in turn, MAP_PAIRS times after one warm-up each;
# prints the median of the pairs' ratios and the quartiles. On an X server of
# its own with no window manager: one that is handed window after window of
# clients already gone stops mapping new ones.
first_map_ratios() {
  local program floor
  mkdir -p "$WORK/first-map-x"
  start_x_server_in "$WORK/first-map-x" || return 1
  to_first_map "$PROGRAM" >/dev/null
  to_first_map "$FLOOR" >/dev/null
  for _ in $(seq "$MAP_PAIRS"); do
    program=$(to_first_map "$PROGRAM")
    floor=$(to_first_map "$FLOOR")
    awk -v p="$program" -v f="$floor" 'BEGIN {printf "%.4f\n", p / f}'
  done | sort -n | awk '{a[NR]=$1} END {printf "%.3f %.3f %.3f\n", a[int((NR+1)/2)], a[int(NR/4)+1], a[int(3*NR/4)]}'
  kill "$X_SERVER"
}

start_median() {
  local _
  time_to_map "$1" "$2" >/dev/null # warm the caches once
  for _ in $(seq "$STARTS"); do time_to_map "$1" "$2"; done | median
}

# Resident memory (kB) after 10 s.
rss_after_10s() {
  local pid rss
  "$1" >/dev/null 2>&1 &
  pid=$!
  sleep 10
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$rss"
}

# CPU time used while idling, as a percentage of one core.
idle_cpu_percent() {
  local pid before after ticks
  "$1" >/dev/null 2>&1 &
  pid=$!
  sleep 3
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$IDLE_SECONDS"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  ticks=$(getconf CLK_TCK)
  awk -v d=$((after - before)) -v t="$ticks" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.3f", d / t / s * 100}'
}

read -r map_median map_low map_high < <(first_map_ratios)
echo "start-up to the first map, the process ended there, $MAP_PAIRS interleaved pairs: ratio median $map_median [quartiles $map_low-$map_high]  (goal <= 1.05)"
read -r pair_median pair_least pair_most < <(pair_ratios)
echo "start-up to mapped window, $PAIRS interleaved pairs: ratio median $pair_median [$pair_least-$pair_most]"
program_start=$(start_median "$PROGRAM" "$PROGRAM_CAPTION")
floor_start=$(start_median "$FLOOR" "$FLOOR_CAPTION")
if [[ -n "${START_ONLY:-}" ]]; then
  awk -v ps="$program_start" -v fs="$floor_start" -v n="$STARTS" \
    'BEGIN {printf "start-up to mapped window (median of %d)  program %.0f ms  floor %.0f ms  ratio %.2f\n", n, ps/1000, fs/1000, ps/fs}'
  exit 0
fi
program_rss=$(rss_after_10s "$PROGRAM")
floor_rss=$(rss_after_10s "$FLOOR")
program_cpu=$(idle_cpu_percent "$PROGRAM")
floor_cpu=$(idle_cpu_percent "$FLOOR")

awk -v ps="$program_start" -v fs="$floor_start" -v n="$STARTS" \
  'BEGIN {printf "start-up to mapped window (median of %d)  program %.0f ms  floor %.0f ms  ratio %.2f  (goal <= 1.30)\n", n, ps/1000, fs/1000, ps/fs}'
awk -v pr="$program_rss" -v fr="$floor_rss" \
  'BEGIN {printf "resident memory after 10 s  program %.1f MB  floor %.1f MB  ratio %.2f  (goal <= 1.50)\n", pr/1024, fr/1024, pr/fr}'
echo "idle CPU over ${IDLE_SECONDS} s  program ${program_cpu} %  floor ${floor_cpu} % of one core  (goal < 0.1 %)"
"$BUILD/bench/refresh-bench" | sed 's/$/  (goal < 50 us)/'
