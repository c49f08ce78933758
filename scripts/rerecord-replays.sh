#!/usr/bin/env bash
# Records the replay regression runs again and writes them over the checked-in
# records in tests/src/main/recording/data/replays/. Run it after a deliberate
# change of the gameplay rules made the replays diverge (check first that the
# divergence is the intended effect), then commit the new records.
#   scripts/rerecord-replays.sh [build folder]   (default: build-tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${VELTRANE_TEST_BUILD:-$root/build-tests}}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_TESTS=ON >/dev/null
fi
cmake --build "$build" --target test_replays
# each run in its own process, as CTest runs them
VELTRANE_RERECORD=1 ctest --test-dir "$build" -R 'ReplayRegression' --output-on-failure
ctest --test-dir "$build" -R 'test_replays|ReplayRegression|ReplayTest' --output-on-failure
