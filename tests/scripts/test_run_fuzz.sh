#!/usr/bin/env bash
# test_run_fuzz.sh RUNNER: the fuzz runner's verdicts, over stand-in targets
# (small scripts) instead of real fuzzers. Clean stand-ins hand their run's
# process id on to the next process the machine starts (through the kernel's
# ns_last_pid, where this user may write it), so that a runner that judges a
# run by waiting on an id saved long before meets ids that came round again.
set -euo pipefail
runner="$(cd "$(dirname "${1:?runner script}")" && pwd)/$(basename "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# stand-in NAME BODY: a target in the build folder BUILD that runs BODY after
# printing libFuzzer's closing line; the runner's arguments are in "$@"
stand_in() {
  local dir="$tmp/$build/fuzz/standins"
  mkdir -p "$dir"
  cat >"$dir/$1" <<SCRIPT
#!/bin/bash
for arg in "\$@"; do
  case "\$arg" in -artifact_prefix=*) prefix="\${arg#-artifact_prefix=}" ;; esac
done
echo "Done 8000 runs in 0 second(s)"
$2
SCRIPT
  chmod +x "$dir/$1"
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

# 2. Findings among clean runs: a non-zero exit and a written artifact are
# findings, and only those runs.
build=findings
for i in $(seq 6); do stand_in "fuzz_clean_$i" "$hand_on"; done
stand_in fuzz_finding_exit 'echo "==1==ERROR: libFuzzer: deadly signal"; exit 77'
stand_in fuzz_finding_artifact 'echo crash >"${prefix}crash-0123"; exit 0'
run_runner findings
[ "$status" -eq 1 ] || fail "findings: exit status $status, not 1"
expect_line "findings" "fuzz: 6 runs clean, 2 with findings"
expect_line "findings" "fuzz: fuzz_finding_exit seed 1 FAILED (exit status 77)"
expect_line "findings" "fuzz: fuzz_finding_artifact seed 1 FAILED (exit status 0, wrote fuzz_finding_artifact.seed1-crash-0123)"
if [ "$(grep -c FAILED <<<"$output")" -ne 2 ]; then fail "findings: other runs judged FAILED:"$'\n'"$output"; fi

# 3. A run whose outcome the runner cannot know (its own subshell killed
# before it wrote the status) is the runner's fault, not a finding.
build=fault
stand_in fuzz_clean_1 "$hand_on"
stand_in fuzz_lost 'kill -KILL $PPID; exit 0'
run_runner fault
[ "$status" -ne 0 ] || fail "lost run: exit status 0"
expect_line "lost run" "fuzz: fuzz_lost seed 1: RUNNER FAULT: the run ended without recording its fuzzer's exit status, so its outcome is unknown"
expect_line "lost run" "fuzz: 1 runs clean, 0 with findings, 1 the runner could not judge (a fault of this script, not of the targets)"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "fuzz runner: every verdict right"
