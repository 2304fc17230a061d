#!/usr/bin/env bash
# Runs a Linux program on a system whose random source fails: its getrandom(2) answers EIO, through
# the library of tests/tools/getrandom_fault.cpp (path in KVIRLIND_GETRANDOM_FAULT_LIBRARY) loaded
# before the C library. Returns the program's exit code.
# Usage: getrandom_failing.sh PROGRAM [ARGS...]
set -euo pipefail
[ -n "${KVIRLIND_GETRANDOM_FAULT_LIBRARY:-}" ] || { echo "getrandom_failing.sh: KVIRLIND_GETRANDOM_FAULT_LIBRARY is not set" >&2; exit 2; }
# (Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.)
LD_PRELOAD=$KVIRLIND_GETRANDOM_FAULT_LIBRARY KVIRLIND_GETRANDOM_FAULT=eio \
  ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 exec "$@"
