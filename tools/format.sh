#!/usr/bin/env bash
# Formats our C++ sources with clang-format 14 and the repository's .clang-format, or with
# --check lists the files that differ from it and fails.
# Usage: bash tools/format.sh [--check] [file...]   (default: every tracked .cpp and .h)
# Files named are taken from the caller's folder, wherever that is, and listed as named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=""
[ "${1:-}" = "--check" ] && { check=1; shift; }
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$root"
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
# The repository's style for every file, also one outside the repository's folders.
style=(--style="file:$root/.clang-format")
if [ -n "$check" ]; then
  # One run over all files (a run per file costs a minute); the files that differ are those
  # its complaints name.
  report=$(clang-format-14 "${style[@]}" --dry-run --Werror "${files[@]}" 2>&1) && exit 0
  differing=$(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
  if [ -n "$differing" ]; then echo "$differing"; else echo "$report" >&2; fi
  exit 1
fi
clang-format-14 "${style[@]}" -i "${files[@]}"
