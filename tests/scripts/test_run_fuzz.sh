#!/usr/bin/env bash
# test_run_fuzz.sh RUNNER: the fuzz runner's verdicts, over stand-in targets
# (small scripts) instead of real fuzzers. Clean stand-ins hand their run's
# process id on to the next process the machine starts (through the kernel's
# ns_last_pid, where this user may write it), so that a runner that judges a
# run by waiting on an id saved long before meets ids that came round again.
# A stand-in "timeout" writes a timeout file and exits 70 as the fuzzer does;
# nothing here waits for real time.
set -euo pipefail
runner="$(cd "$(dirname "${1:?runner script}")" && pwd)/$(basename "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
# every stand-in run alone notes itself here
: >"$tmp/alone.log"

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# stand-in NAME BODY: a target in the build folder BUILD that runs BODY after
# printing libFuzzer's closing line; the runner's arguments are in "$@", and
# $alone is the one input it was given to run alone (empty in a fuzzing run)
stand_in() {
  local dir="$tmp/$build/fuzz/standins"
  mkdir -p "$dir"
  cat >"$dir/$1" <<SCRIPT
#!/bin/bash
alone=""
for arg in "\$@"; do
  case "\$arg" in
  -artifact_prefix=*) prefix="\${arg#-artifact_prefix=}" ;;
  -*) ;;
  *) if [ -f "\$arg" ]; then alone="\$arg"; fi ;;
  esac
done
echo "Done 8000 runs in 0 second(s)"
$2
SCRIPT
  chmod +x "$dir/$1"
}

# finding ARTIFACT STATUS ALONE_STATUS: the body of a stand-in that writes
# ARTIFACT and exits STATUS in a fuzzing run, and exits ALONE_STATUS when run
# alone on that input, noting its arguments and the input in alone.log
finding() {
  # shellcheck disable=SC2016 # expanded by the stand-in
  printf 'if [ -n "$alone" ]; then echo "${0##*/} $* $(<"$alone")" >>"%s/alone.log"; exit %s; fi
echo "input of ${0##*/}" >"${prefix}%s"
exit %s' "$tmp" "$3" "$1" "$2"
}

# Hands on the id the runner saved for this run: the runner's subshell that
# started it, or this process when the runner started it directly. Builtins
# only, so that nothing this script forks takes the id first.
hand_on='
read -r runner_pid <"$RUNNER_PID_FILE"
id=$PPID
if [ "$PPID" = "$runner_pid" ]; then id=$$; fi
{ echo $((id - 1)) >/proc/sys/kernel/ns_last_pid; } 2>/dev/null || true
exit 0'

# run_runner BUILD: runs the runner over BUILD with one job at a time; sets
# $output and $status
run_runner() {
  local pid_file="$tmp/$1.pid"
  status=0
  output="$(cd "$tmp" && RUNNER_PID_FILE="$pid_file" VELTRANE_JOBS=1 TMPDIR="$tmp" \
    VELTRANE_FUZZ_MULTI="fuzz_clean_multi" VELTRANE_FUZZ_SEEDS="1 2 3" \
    bash -c 'echo $$ >"$0"; exec bash "$1" "$2" 1' "$pid_file" "$runner" "$tmp/$1" 2>&1)" || status=$?
}

expect_line() {
  if ! grep -qxF -- "$2" <<<"$output"; then fail "$1: no line \"$2\" in:"$'\n'"$output"; fi
}

# 1. Clean runs, each handing its id on: all clean, status 0.
build=clean
for i in $(seq 10); do stand_in "fuzz_clean_$i" "$hand_on"; done
stand_in fuzz_clean_multi "$hand_on"
run_runner clean
[ "$status" -eq 0 ] || fail "clean runs: exit status $status, not 0"
expect_line "clean runs" "fuzz: 13 runs clean, 0 with findings"
if grep -q "FAILED\|RUNNER FAULT" <<<"$output"; then fail "clean runs judged otherwise:"$'\n'"$output"; fi
if [ -e "$tmp/clean/fuzz-findings" ]; then fail "clean runs: a findings folder was made"; fi

# 2. Findings among clean runs: a non-zero exit and a written artifact are
# findings, and only those runs. Each input is kept under the build folder
# after the runner ends, its path on the verdict's line and its replay in the
# summary. A timeout counts when its input times out again alone; any other
# finding counts without being run again, even one that would pass alone.
build=findings
for i in $(seq 6); do stand_in "fuzz_clean_$i" "$hand_on"; done
stand_in fuzz_finding_exit 'echo "==1==ERROR: libFuzzer: deadly signal"; exit 77'
stand_in fuzz_finding_artifact 'echo crash >"${prefix}crash-0123"; exit 0'
# target, artifact, exit status in the fuzzing run, exit status alone, and
# what the verdict says besides
findings_table='fuzz_crash crash-0123 1 0 -
fuzz_leak leak-4567 1 1 -
fuzz_oom oom-89ab 71 0 -
fuzz_timeout timeout-cdef 70 70 again
fuzz_slow slow-unit-1357 0 70 again'
while read -r target artifact run_status alone_status _; do
  stand_in "$target" "$(finding "$artifact" "$run_status" "$alone_status")"
done <<<"$findings_table"
run_runner findings
[ "$status" -eq 1 ] || fail "findings: exit status $status, not 1"
expect_line "findings" "fuzz: 6 runs clean, 7 with findings"
expect_line "findings" "fuzz: fuzz_finding_exit seed 1 FAILED (exit status 77)"
kept="$tmp/findings/fuzz-findings"
expect_line "findings" "fuzz: fuzz_finding_artifact seed 1 FAILED (exit status 0, kept $kept/fuzz_finding_artifact.seed1-crash-0123)"
while read -r target artifact run_status alone_status again; do
  file="$kept/$target.seed1-$artifact"
  said=""
  if [ "$again" = again ]; then said=", failed again when run alone"; fi
  expect_line "findings" "fuzz: $target seed 1 FAILED (exit status $run_status$said, kept $file)"
  expect_line "findings" "fuzz: replay: $tmp/findings/fuzz/standins/$target $file"
  if [ "$(cat "$file" 2>/dev/null)" != "input of $target" ]; then fail "findings: $target's input not kept in $file"; fi
  alone_runs="$(grep -c "^$target " "$tmp/alone.log" || true)"
  if [ "$again" = again ] && ! grep -q "^$target .* -timeout=10 .* input of $target\$" "$tmp/alone.log"; then
    fail "findings: $target's timeout not run again alone with the same limit"
  elif [ "$again" != again ] && [ "$alone_runs" != 0 ]; then
    fail "findings: $target's finding was run again instead of counted"
  fi
done <<<"$findings_table"
if [ "$(grep -c FAILED <<<"$output")" -ne 7 ]; then fail "findings: other runs judged FAILED:"$'\n'"$output"; fi
if [ "$(find "$kept" -type f | wc -l)" -ne 6 ]; then fail "findings: other files in $kept:"$'\n'"$(ls -a "$kept")"; fi

# 3. A timeout that does not come back when its input runs alone with the
# same limit is a stall of the machine: said so, nothing kept, and it does
# not fail the run. So is a slow unit the fuzzer reported over the limit.
build=stalls
stand_in fuzz_clean_1 "$hand_on"
stand_in fuzz_stall_timeout "$(finding timeout-0123 70 0)"
stand_in fuzz_stall_slow "$(finding slow-unit-0123 0 0)"
run_runner stalls
[ "$status" -eq 0 ] || fail "stalls: exit status $status, not 0"
expect_line "stalls" "fuzz: 1 runs clean, 0 with findings, 2 stalled by the machine (not counted)"
for target in fuzz_stall_timeout fuzz_stall_slow; do
  expect_line "stalls" "fuzz: $target seed 1 STALLED, not a finding: the run went over the 10 s limit, but its input run again alone ended within it, so the machine stalled (paused or swapping) rather than the target"
  if ! grep -q "^$target .* -timeout=10 .* input of $target\$" "$tmp/alone.log"; then
    fail "stalls: $target's input not run again alone with the same limit"
  fi
done
if grep -q "FAILED\|replay" <<<"$output"; then fail "stalls counted as findings:"$'\n'"$output"; fi
if [ -e "$tmp/stalls/fuzz-findings" ]; then fail "stalls: a findings folder was made"; fi

# 4. A run whose outcome the runner cannot know (its own subshell killed
# before it wrote the status) is the runner's fault, not a finding.
build=fault
stand_in fuzz_clean_1 "$hand_on"
stand_in fuzz_lost 'kill -KILL $PPID; exit 0'
run_runner fault
[ "$status" -ne 0 ] || fail "lost run: exit status 0"
expect_line "lost run" "fuzz: fuzz_lost seed 1: RUNNER FAULT: the run ended without recording its fuzzer's exit status, so its outcome is unknown"
expect_line "lost run" "fuzz: 1 runs clean, 0 with findings, 1 the runner could not judge (a fault of this script, not of the targets)"

# 5. A number of jobs at once that is 0 or not a number is refused at once,
# with exit status 2 and the value named, by the runner and by the test
# command that hands VELTRANE_JOBS on to it (and to the builds and CTest).
# A runner that took 0 would wait for ever for a free place; one second
# bounds that, and no refusal comes near it.
tests_script="$(dirname "$runner")/run-tests.sh"
for value in 0 00 abc -1 1.5 " 2" 1234567890; do
  for script in "$runner" "$tests_script"; do
    status=0
    output="$(cd "$tmp" && VELTRANE_JOBS="$value" VELTRANE_TEST_BUILD="$tmp/jobs-tests" \
      VELTRANE_RELEASE_BUILD="$tmp/jobs-release" timeout 1 bash "$script" "$tmp/clean" 1 2>&1)" || status=$?
    [ "$status" -eq 2 ] || fail "VELTRANE_JOBS=\"$value\" to ${script##*/}: exit status $status, not 2"
    expect_line "VELTRANE_JOBS=\"$value\" to ${script##*/}" \
      "${script##*/}: VELTRANE_JOBS=\"$value\" is not a number of jobs to run at once: give a whole number from 1 to 999999999, or leave it unset for one job a processor"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "fuzz runner: every verdict right"
