#!/usr/bin/env bash
# Runs COMMAND on a Windows system whose random source is broken: in a private copy of the
# caller's Wine prefix (WINEPREFIX, the test session's), whose system folder holds DLL as
# bcrypt.dll, taken instead of Wine's own by kvirlind.exe alone (a DLL override for that program
# name; KVIRLIND_BCRYPT_FAULT_PROGRAMS names other program files to take it too, e.g. a test
# program that makes the window in its own process), so that Wine's own processes are untouched. The program loads bcrypt.dll by its full path
# from the system folder at its first draw, as on any system. KVIRLIND_BCRYPT_FAULT (the DLL's
# mode, tests/win32/bcrypt_fault.cpp) and KVIRLIND_BCRYPT_FAULT_PREFIX (set: the prefix is a
# private one, which a test may change) reach COMMAND. The copy is removed afterwards.
# Usage: with_bcrypt_fault.sh RUNNER DLL COMMAND [ARGS...]
#   RUNNER  tools/win64-run.sh or tools/win32-run.sh, for the prefix's Wine server
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: with_bcrypt_fault.sh RUNNER DLL COMMAND [ARGS...]" >&2; exit 2; }
runner=$1 dll=$2
shift 2
source_prefix=${WINEPREFIX:?with_bcrypt_fault.sh: WINEPREFIX is not set}
work=$(mktemp -d)
prefix=$work/wine
cleanup() {
  WINEPREFIX=$prefix "$runner" --shell wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The caller's prefix with its registry written out and no process running: then a copy is whole.
"$runner" --shell wineserver -w
cp -a "$source_prefix" "$prefix"
# The folder GetSystemDirectory names for the DLL's kind of process: system32, but syswow64 for
# a 32-bit process in a prefix that also runs 64-bit ones.
folder=system32
if [ -d "$prefix/drive_c/windows/syswow64" ] && ! file -b "$dll" | grep -q 'PE32+'; then folder=syswow64; fi
cp "$dll" "$prefix/drive_c/windows/$folder/bcrypt.dll"
# Written straight into the user's registry file (no Wine server holds it now): Wine's own form.
# shellcheck disable=SC2086 # a list of file names, split at spaces
for program in kvirlind.exe ${KVIRLIND_BCRYPT_FAULT_PROGRAMS:-}; do
  printf '\n[Software\\\\Wine\\\\AppDefaults\\\\%s\\\\DllOverrides] 1700000000\n"bcrypt"="native"\n' "$program" \
    >>"$prefix/user.reg"
done
export WINEPREFIX=$prefix KVIRLIND_BCRYPT_FAULT_PREFIX=1 KVIRLIND_BCRYPT_FAULT=${KVIRLIND_BCRYPT_FAULT:-fail}
"$@"
