# shellcheck shell=bash
# Sourced by the test command and the fuzz runner: how many jobs they run at
# once, from VELTRANE_JOBS (default: the number of processors).
#
# jobs_at_once: prints that number, or says why VELTRANE_JOBS is refused and
# exits 2. 0 or a word must not get through: the fuzz runner would wait for
# ever for a free place, and ninja takes -j 0 as "no limit".
jobs_at_once() {
  local value="${VELTRANE_JOBS:-$(nproc)}"
  # at most nine digits, so that the shell's arithmetic cannot wrap it round
  if [[ "$value" =~ ^[0-9]{1,9}$ ]] && [ $((10#$value)) -ge 1 ]; then
    echo $((10#$value))
    return
  fi
  echo "${0##*/}: VELTRANE_JOBS=\"$value\" is not a number of jobs to run at once: give a whole number from 1 to 999999999, or leave it unset for one job a processor" >&2
  exit 2
}
