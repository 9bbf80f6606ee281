#!/usr/bin/env bash
# Runs each fuzz target for a bounded time over its seed corpus, the targets
# side by side where there is a core for each. A crash fails the run and
# leaves its reproducer in the build's fuzz folder.
set -euo pipefail
BUILD=${1:?fuzz build directory}
SECONDS_EACH=${2:-30}
SEEDS="$(cd "$(dirname "$0")" && pwd)/corpus"
OUT="$BUILD/fuzz-runs"
TARGETS=(meminfo cgroup)
mkdir -p "$OUT"

fuzz() {
  local target=$1
  mkdir -p "$OUT/corpus-$target"
  echo "fuzzing $target for ${SECONDS_EACH}s"
  "$BUILD/tests/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
    -artifact_prefix="$OUT/crash-$target-" "$OUT/corpus-$target" "$SEEDS/$target" 2>"$OUT/$target.log" \
    || { tail -40 "$OUT/$target.log" >&2; echo "fuzz_$target found a crash: see $OUT" >&2; return 1; }
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$OUT/$target.log" || true)"
}

if (($(nproc 2>/dev/null || echo 1) >= ${#TARGETS[@]})); then
  pids=()
  for target in "${TARGETS[@]}"; do
    fuzz "$target" &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  exit "$status"
fi
for target in "${TARGETS[@]}"; do
  fuzz "$target"
done
