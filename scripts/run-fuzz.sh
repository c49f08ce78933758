#!/usr/bin/env bash
# run-fuzz.sh BUILD_DIR SECONDS: runs every fuzz target built in BUILD_DIR for
# at most SECONDS seconds each, starting from fuzz/corpus/<target>; VELTRANE_JOBS
# targets at a time (default: the number of processors). The runs use a fixed
# seed and a bounded number of inputs (VELTRANE_FUZZ_RUNS, VELTRANE_FUZZ_SEED),
# so a clean run stays clean on the same code: CI must not fail on the luck of
# one run. Longer exploring runs: VELTRANE_FUZZ_SEED=0 (a new seed each run) and
# a large VELTRANE_FUZZ_RUNS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
seconds="${2:?seconds per target}"
runs="${VELTRANE_FUZZ_RUNS:-8000}"
seed="${VELTRANE_FUZZ_SEED:-1}"

shopt -s nullglob
targets=("$build"/fuzz/*/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets built"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
jobs="${VELTRANE_JOBS:-$(nproc)}"
pids=()
names=()
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name="$(basename "$t")"
  # at most $jobs at once: wait until one of the running ones is done
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    sleep 0.2
  done
  seeds="$root/fuzz/corpus/$name"
  mkdir -p "$work/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work/$name"/ 2>/dev/null || true
  ( cd "$work" && "$t" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=0 "$work/$name" >"$work/$name.log" 2>&1 ) &
  pids+=($!)
  names+=("$name")
done

failed=0
passed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} no findings ($(grep -o 'Done [0-9]* runs' "$work/${names[$i]}.log" | tail -n 1 || true))"
    passed=$((passed + 1))
  else
    echo "fuzz: ${names[$i]} FAILED"
    tail -n 60 "$work/${names[$i]}.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: ${passed} targets clean, ${failed} with findings"
[ "$failed" -eq 0 ]
