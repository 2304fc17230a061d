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
  # One run over all files (a run per file costs a minute); the files that differ are those
  # its complaints name.
  report=$(clang-format-14 --dry-run --Werror "${files[@]}" 2>&1) && exit 0
  differing=$(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
  if [ -n "$differing" ]; then echo "$differing"; else echo "$report" >&2; fi
  exit 1
fi
clang-format-14 -i "${files[@]}"
