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
#
# The input of every finding (crash, leak, timeout, out-of-memory) is kept in
# BUILD_DIR/fuzz-findings/, made only when there is one; `<target> <file>`
# replays it. A timeout counts only when its input, run again alone with the
# same limit, times out again: the limit is wall time, so a machine that was
# paused or swapping can make a clean run time out once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/jobs.sh
. "$root/scripts/jobs.sh"
jobs="$(jobs_at_once)"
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
# the work folder stays when a finding's input could not be kept elsewhere
keep_work=0
trap 'if [ "$keep_work" = 0 ]; then rm -rf "$work"; fi' EXIT
findings="$build/fuzz-findings"
timeout_seconds=10
# a unit over the limit that the limit's own check missed is reported as a
# slow unit: the same limit, so that both are judged alike
limits=(-rss_limit_mb=2048 -timeout="$timeout_seconds" -report_slow_units="$timeout_seconds")
# Each run writes its fuzzer's exit status beside its log, and the verdict is
# read from there: a process id saved at the start can name another process
# by the time it is waited on (ids come round again on a busy machine, and
# bash then forgets the finished job's status).
names=()
runners=()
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
      cd "$work" && "$t" -seed="$seed" -runs="$runs" -max_total_time="$seconds" "${limits[@]}" \
        -print_final_stats=0 -artifact_prefix="$work/$run-" "$work/$run" >"$work/$run.log" 2>&1 || status=$?
      # one short write: a run killed before it leaves no status, never a wrong one
      echo "$status" >"$work/$run.status"
    ) &
    names+=("$run")
    runners+=("$t")
  done
done
# every run, whatever its id has become since
wait

# only_timing FILE...: true when every artifact is one of the fuzzer's reports
# of time (a unit over the limit, or a slowest unit over it that the limit's
# check missed), which a stalled machine can write as well as a slow input
only_timing() {
  local artifact
  for artifact in "$@"; do
    case "${artifact##*/}" in
    *.seed*-timeout-* | *.seed*-slow-unit-*) ;;
    *) return 1 ;;
    esac
  done
}

# times_out_alone TARGET FILE...: runs each input again, after every run has
# ended, with the same limits; true when one of them fails again
times_out_alone() {
  local target="$1" input status
  shift
  mkdir -p "$work/alone"
  for input in "$@"; do
    status=0
    (cd "$work" && "$target" "${limits[@]}" -artifact_prefix="$work/alone/" "$input") \
      >>"$work/alone.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then return 0; fi
  done
  return 1
}

# keep FILE...: copies each input into $findings (through a temporary name,
# so that a file there is never half written) and appends its path to $kept
kept=()
keep() {
  local artifact file
  mkdir -p "$findings" || return 1
  for artifact in "$@"; do
    file="$findings/${artifact##*/}"
    cp "$artifact" "$file.part" && mv -f "$file.part" "$file" || return 1
    kept+=("$file")
  done
}

failed=0
passed=0
stalled=0
faults=0
replays=()
for i in "${!names[@]}"; do
  run="${names[$i]}"
  target="${runners[$i]}"
  label="${run%.seed*} seed ${run##*.seed}"
  status=""
  if [ -f "$work/$run.status" ]; then status="$(cat "$work/$run.status")"; fi
  artifacts=("$work/$run"-*)
  if [ -z "$status" ] || ! [[ "$status" =~ ^[0-9]+$ ]]; then
    echo "fuzz: $label: RUNNER FAULT: the run ended without recording its fuzzer's exit status, so its outcome is unknown"
    if [ -f "$work/$run.log" ]; then tail -n 20 "$work/$run.log"; fi
    faults=$((faults + 1))
  elif [ "$status" -eq 0 ] && [ ${#artifacts[@]} -eq 0 ]; then
    echo "fuzz: $label no findings ($(grep -o 'Done [0-9]* runs' "$work/$run.log" | tail -n 1 || true))"
    passed=$((passed + 1))
  elif [ ${#artifacts[@]} -gt 0 ] && only_timing "${artifacts[@]}" &&
    ! times_out_alone "$target" "${artifacts[@]}"; then
    echo "fuzz: $label STALLED, not a finding: the run went over the ${timeout_seconds} s limit, but its input run again alone ended within it, so the machine stalled (paused or swapping) rather than the target"
    stalled=$((stalled + 1))
  else
    what="exit status $status"
    if [ ${#artifacts[@]} -gt 0 ]; then
      if only_timing "${artifacts[@]}"; then what+=", failed again when run alone"; fi
      kept=()
      if keep "${artifacts[@]}"; then
        what+=", kept ${kept[*]}"
        for file in "${kept[@]}"; do replays+=("$(printf '%q %q' "$target" "$file")"); done
      else
        keep_work=1
        for file in "${artifacts[@]}"; do replays+=("$(printf '%q %q' "$target" "$file")"); done
        what+=", wrote ${artifacts[*]}; it could not be copied to $findings, so the runner leaves $work"
      fi
    fi
    echo "fuzz: $label FAILED ($what)"
    tail -n 60 "$work/$run.log"
    failed=$((failed + 1))
  fi
done
summary="fuzz: ${passed} runs clean, ${failed} with findings"
if [ "$stalled" -gt 0 ]; then
  summary+=", ${stalled} stalled by the machine (not counted)"
fi
if [ "$faults" -gt 0 ]; then
  summary+=", ${faults} the runner could not judge (a fault of this script, not of the targets)"
fi
echo "$summary"
for replay in "${replays[@]}"; do echo "fuzz: replay: $replay"; done
[ "$failed" -eq 0 ] && [ "$faults" -eq 0 ]
