#!/usr/bin/env bash
# Formats our C++ sources with clang-format 14 and the repository's .clang-format, or with
# --check lists the files that differ from it and fails.
# Usage: bash tools/format.sh [--check] [file...]   (default: every tracked .cpp and .h)
set -euo pipefail
cd "$(dirname "$0")/.."
check=""
[ "${1:-}" = "--check" ] && { check=1; shift; }
files=("$@")
[ ${#files[@]} -gt 0 ] || mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ -n "$check" ]; then
  status=0
  for f in "${files[@]}"; do
    clang-format-14 --dry-run --Werror "$f" 2>/dev/null || { echo "$f"; status=1; }
  done
  exit "$status"
fi
clang-format-14 -i "${files[@]}"
