#!/usr/bin/env bash
# Checks the formatting; builds the test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer and the fuzz targets (clang, libFuzzer), gives each
# fuzz target a short bounded run from its seed corpus and runs every test
# through CTest; then builds the suite again as users build the engine (the
# default compiler, optimised, warnings as errors, benchmarks compiled) and runs
# every test there too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# VELTRANE_JOBS feeds every build, CTest and the fuzz runner: a bad value is
# refused before any of them starts
# shellcheck source=scripts/jobs.sh
. "$root/scripts/jobs.sh"
jobs="$(jobs_at_once)"
build="${VELTRANE_TEST_BUILD:-$root/build-tests}"
fuzz_seconds="${VELTRANE_FUZZ_SECONDS:-20}"
# The build users make lives below the home folder, as most users' builds
# do: the log keeps the home folder's path out of its lines, so every test
# that looks for a path of the build in a log must hold there. A checkout
# outside the home folder (CI's) makes it in the home folder's cache.
release="${VELTRANE_RELEASE_BUILD:-}"
in_cache=0
if [ -z "$release" ]; then
  case "$root/" in
    "${HOME:-/nowhere}"/*) release="$root/build-release" ;;
    *) if [ -n "${HOME:-}" ] && [ "$HOME" != "/" ] && [ -d "$HOME" ]; then
         release="$HOME/.cache/veltrane/build-release"
         in_cache=1
       else
         release="$root/build-release"
       fi ;;
  esac
fi

"$root/scripts/check-format.sh"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVELTRANE_TESTS=ON -DVELTRANE_SANITIZE=ON -DVELTRANE_FUZZ=ON -DVELTRANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# the GL driver and X's client library keep allocations of their own to the end
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan-gl.supp:print_suppressions=0"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The OpenGL renderer's tests draw on one 24-bit Xvfb (Mesa's software GL) big
# enough for a full-HD window; every other test keeps the dummy driver. Xvfb
# picks a free display and names it once it is ready; -noreset keeps it from
# resetting (and refusing connections) each time its last client leaves.
# Whether Xvfb still runs is asked of the shell's own job table, not of its
# process id: once it has ended, the id may name another process.
xvfb_pid=""
xvfb_running() { [ -n "$xvfb_pid" ] && jobs -rp | grep -qxF "$xvfb_pid"; }
stop_xvfb() { if xvfb_running; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap stop_xvfb EXIT
if command -v Xvfb >/dev/null; then
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$display_file" ]; then break; fi
    if ! xvfb_running; then break; fi
    sleep 0.1
  done
  if [ -s "$display_file" ]; then
    export VELTRANE_GL_DISPLAY=":$(head -n1 "$display_file")"
    export VELTRANE_GL_REQUIRED=1
  fi
  rm -f "$display_file"
fi
if [ -z "${VELTRANE_GL_DISPLAY:-}" ]; then
  echo "Xvfb did not start: the OpenGL renderer's tests need it (scripts/install-deps.sh)" >&2
  exit 1
fi

# The sound-effect thread, the GIF recorder's encoding thread and the external
# editor's reader also run under ThreadSanitizer (their own small build;
# VELTRANE_TSAN=0 skips it).
if [ "${VELTRANE_TSAN:-1}" != "0" ]; then
  tsan="$build-tsan"
  cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DVELTRANE_TESTS=ON >/dev/null
  cmake --build "$tsan" -j "$jobs" --target test_sound_thread test_gif_recorder test_interprocess >/dev/null
  TSAN_OPTIONS="halt_on_error=1" "$tsan/tests/src/sound/test_sound_thread" --gtest_brief=1
  TSAN_OPTIONS="halt_on_error=1" "$tsan/tests/src/core/sdl/test_gif_recorder" --gtest_brief=1
  TSAN_OPTIONS="halt_on_error=1" "$tsan/tests/src/editor/interprocess/test_interprocess" --gtest_brief=1
fi

# Fuzz first, so CTest's summary is the last thing printed.
"$root/scripts/run-fuzz.sh" "$build" "$fuzz_seconds"

ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300

# The build users make: a fault that only an optimised build with the default
# compiler shows (a dangling comparison, a changed floating-point result the
# replays depend on) fails here. VELTRANE_RELEASE=0 skips it.
if [ "${VELTRANE_RELEASE:-1}" != "0" ]; then
  # the cache's folder, left by another checkout, is started afresh
  if [ "$in_cache" = 1 ] && [ -f "$release/CMakeCache.txt" ] &&
     ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$release/CMakeCache.txt"; then
    rm -rf "$release"
  fi
  cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELTRANE_TESTS=ON -DVELTRANE_BENCH=ON -DVELTRANE_WERROR=ON >/dev/null
  cmake --build "$release" -j "$jobs"
  ctest --test-dir "$release" --output-on-failure -j "$jobs" --timeout 300
fi
