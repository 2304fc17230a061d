#!/usr/bin/env bash
# The sanitizer builds' leak check (own_leaks.cpp) fails a program for a leak of its own code, and
# only for such a leak: not for one made inside a library, loaded or already unloaded at exit.
# The library stands for a system library: a copy outside the build folder, built as one.
# Usage: own_leaks.sh PROBE LIBRARY   (leak_probe and leaky_library of the linux-asan build)
set -euo pipefail
probe=$1 library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$library" "$work/libleaky.so"
failures=0
# mode, exit code, what standard error must hold ("" for nothing at all)
while read -r mode code expected; do
  status=0
  "$probe" "$mode" "$work/libleaky.so" 2>"$work/err" || status=$?
  if [ "$status" != "$code" ]; then
    echo "FAIL $mode: exit code $status, expected $code"; cat "$work/err"; failures=$((failures + 1)); continue
  fi
  if [ "$expected" = "-" ]; then
    if [ -s "$work/err" ]; then echo "FAIL $mode: expected no output"; cat "$work/err"; failures=$((failures + 1)); continue; fi
  elif ! grep -q -- "$expected" "$work/err"; then
    echo "FAIL $mode: no '$expected' in"; cat "$work/err"; failures=$((failures + 1)); continue
  fi
  echo "ok   $mode (exit code $status)"
done <<'ROWS'
none            0 -
own             1 LeakOwnBlock
own-in-callback 1 LeakOwnBlock
library         0 -
closed          0 -
unloaded        0 -
ROWS
# With the sanitizer's own check brought back, the library's leaks are reported: the probe does
# leak, and a closed library keeps its name, an unloaded one has none.
for row in "closed libleaky.so" "unloaded unknown module"; do
  read -r mode expected <<<"$row"
  status=0
  LSAN_OPTIONS=leak_check_at_exit=1 "$probe" "$mode" "$work/libleaky.so" 2>"$work/err" || status=$?
  if [ "$status" = 0 ] || ! grep -q "$expected" "$work/err"; then
    echo "FAIL $mode, with the sanitizer's own check: exit code $status"; cat "$work/err"; failures=$((failures + 1))
  else
    echo "ok   $mode, with the sanitizer's own check: reported (exit code $status)"
  fi
done
[ "$failures" = 0 ]
