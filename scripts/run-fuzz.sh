#!/usr/bin/env bash
# run-fuzz.sh BUILD_DIR SECONDS: runs every fuzz target built in BUILD_DIR for
# at most SECONDS seconds a run, starting from fuzz/corpus/<target>; VELTRANE_JOBS
# runs at a time (default: the number of processors). The runs use fixed seeds
# and a bounded number of inputs (VELTRANE_FUZZ_RUNS), so a clean run stays
# clean on the same code: CI must not fail on the luck of one run.
#
# Every target runs with seed 1. The targets of the spatial index and of the
# world and level loops (VELTRANE_FUZZ_MULTI, shell patterns of target names)
# also run with each seed of VELTRANE_FUZZ_SEEDS, each seed from its own copy of
# the corpus, so that a fault in them cannot hide behind one seed.
#
# VELTRANE_FUZZ_SEED=N runs every target with seed N only; longer exploring runs:
# VELTRANE_FUZZ_SEED=0 (a new seed each run) and a large VELTRANE_FUZZ_RUNS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
seconds="${2:?seconds per target}"
runs="${VELTRANE_FUZZ_RUNS:-8000}"
multi="${VELTRANE_FUZZ_MULTI:-fuzz_trees* fuzz_world_loop fuzz_world_load fuzz_level_play}"
multi_seeds="${VELTRANE_FUZZ_SEEDS:-1 2 3 4 5}"

# the seeds one target runs with
seeds_of() {
  if [ -n "${VELTRANE_FUZZ_SEED:-}" ]; then
    echo "$VELTRANE_FUZZ_SEED"
    return
  fi
  local pattern patterns
  # read, not word splitting: the patterns must not be expanded as file names
  read -ra patterns <<<"$multi"
  for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2254 # the patterns are meant to match
    case "$1" in
    $pattern)
      echo "$multi_seeds"
      return
      ;;
    esac
  done
  echo 1
}

shopt -s nullglob
targets=("$build"/fuzz/*/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets built"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
jobs="${VELTRANE_JOBS:-$(nproc)}"
# Each run writes its fuzzer's exit status beside its log, and the verdict is
# read from there: a process id saved at the start can name another process
# by the time it is waited on (ids come round again on a busy machine, and
# bash then forgets the finished job's status).
names=()
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name="$(basename "$t")"
  corpus="$root/fuzz/corpus/$name"
  for seed in $(seeds_of "$name"); do
    # at most $jobs at once: wait until one of the running ones is done
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
      wait -n || true
    done
    run="$name.seed$seed"
    mkdir -p "$work/$run"
    if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work/$run"/ 2>/dev/null || true; fi
    (
      status=0
      cd "$work" && "$t" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=0 -artifact_prefix="$work/$run-" "$work/$run" >"$work/$run.log" 2>&1 || status=$?
      # one short write: a run killed before it leaves no status, never a wrong one
      echo "$status" >"$work/$run.status"
    ) &
    names+=("$run")
  done
done
# every run, whatever its id has become since
wait

failed=0
passed=0
faults=0
for run in "${names[@]}"; do
  label="${run%.seed*} seed ${run##*.seed}"
  status=""
  if [ -f "$work/$run.status" ]; then status="$(cat "$work/$run.status")"; fi
  artifacts=("$work/$run"-*)
  if [ -z "$status" ] || ! [[ "$status" =~ ^[0-9]+$ ]]; then
    echo "fuzz: $label: RUNNER FAULT: the run ended without recording its fuzzer's exit status, so its outcome is unknown"
    if [ -f "$work/$run.log" ]; then tail -n 20 "$work/$run.log"; fi
    faults=$((faults + 1))
  elif [ "$status" -ne 0 ] || [ ${#artifacts[@]} -gt 0 ]; then
    echo "fuzz: $label FAILED (exit status $status${artifacts:+, wrote ${artifacts[*]##*/}})"
    tail -n 60 "$work/$run.log"
    failed=$((failed + 1))
  else
    echo "fuzz: $label no findings ($(grep -o 'Done [0-9]* runs' "$work/$run.log" | tail -n 1 || true))"
    passed=$((passed + 1))
  fi
done
if [ "$faults" -gt 0 ]; then
  echo "fuzz: ${passed} runs clean, ${failed} with findings, ${faults} the runner could not judge (a fault of this script, not of the targets)"
else
  echo "fuzz: ${passed} runs clean, ${failed} with findings"
fi
[ "$failed" -eq 0 ] && [ "$faults" -eq 0 ]
