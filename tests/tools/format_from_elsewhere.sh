#!/usr/bin/env bash
# tools/format.sh run from a folder that is not the repository's: files named relative to that
# folder are checked and formatted with the repository's style, and listed as they were named.
# Usage: format_from_elsewhere.sh   (needs clang-format-14)
set -u
format=$(cd "$(dirname "$0")/../../tools" && pwd)/format.sh
. "$(dirname "$0")/x11_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sources"
# Unformatted as the repository's style sees it: spaces missing, and the pointers' stars stand
# by the names, where clang-format's own default (LLVM's) puts them.
printf 'int *first(int *p){return p;}\n' >"$work/sources/unformatted.cpp"
printf 'int* same(int* p) { return p; }\n' >"$work/sources/formatted.cpp"
cd "$work" || exit 1

listed=$(bash "$format" --check sources/unformatted.cpp sources/formatted.cpp 2>&1)
code=$?
check "--check fails on a file that differs (exit code $code)" [ "$code" -eq 1 ]
check "--check lists exactly that file, as named: '$listed'" [ "$listed" = sources/unformatted.cpp ]
bash "$format" sources/unformatted.cpp
check "formatting rewrites the file in the repository's style" \
  [ "$(cat sources/unformatted.cpp)" = 'int* first(int* p) { return p; }' ]
(cd sources && bash "$format" --check unformatted.cpp formatted.cpp)
code=$?
check "--check then passes from another folder (exit code $code)" [ "$code" -eq 0 ]
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
