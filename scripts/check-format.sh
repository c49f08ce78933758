#!/usr/bin/env bash
# Fails when a source file of ours differs from what clang-format-14 makes of it.
# Pass --fix to format them in place instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files 'src/*' 'lib/*' 'fileformats/*' 'tests/*' 'bench/*' 'fuzz/*' 'tools/*' \
  | grep -E '\.(c|cc|cpp|h|hpp)$')
if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
clang-format-14 --dry-run -Werror "${files[@]}"
