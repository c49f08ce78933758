#!/usr/bin/env bash
# Installs, from Debian's packages, everything the build, the tests, the fuzzers
# and the benchmarks need. Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang-14 libclang-rt-14-dev clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont libglew-dev libfreetype-dev libfreeimage-dev libpng-dev
  glslang-dev libspirv-cross-c-shared-dev
  libfmt-dev nlohmann-json3-dev libtclap-dev libpcg-cpp-dev
  libvorbis-dev libgif-dev libgme-dev libopenmpt-dev libfluidsynth-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
