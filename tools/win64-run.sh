#!/usr/bin/env bash
# Runs a 64-bit Windows program under the machine's wine64 on the current DISPLAY and returns its
# exit code: the 64-bit twin of tools/win32-run.sh, with the same interface, so that a test takes
# either as its runtime.
#   win64-run.sh PROGRAM.exe [ARGS...]   run PROGRAM (a path or a program of Wine's own, reg.exe)
#   win64-run.sh --shell CMD [ARGS...]   run CMD with this runtime's `wine` and `wineserver` first
#                                        on PATH (wineserver -w, a second Windows process)
# WINEPREFIX as set by the caller (Wine's default when unset). Wine's own messages are off
# (WINEDEBUG=-all) unless KVIRLIND_WINE_MESSAGES=1 or the caller's WINEDEBUG says otherwise.
set -euo pipefail
[ "${KVIRLIND_WINE_MESSAGES:-}" = 1 ] || export WINEDEBUG="${WINEDEBUG:--all}"
wine_dir=/usr/lib/wine
[ -x "$wine_dir/wine64" ] || { echo "win64-run.sh: no $wine_dir/wine64 (Debian's wine64 package)" >&2; exit 127; }

if [ "${1:-}" = "--shell" ]; then
  shift
  [ $# -gt 0 ] || { echo "usage: win64-run.sh --shell CMD [ARGS...]" >&2; exit 2; }
  # `wine` here is the 64-bit loader: Debian's /usr/bin/wine wants the 32-bit one as well.
  bin=$(mktemp -d)
  trap 'rm -rf "$bin"' EXIT
  ln -s "$wine_dir/wine64" "$bin/wine"
  ln -s "$wine_dir/wineserver" "$bin/wineserver"
  PATH="$bin:$PATH" "$@"
  exit
fi
[ $# -gt 0 ] || { echo "usage: win64-run.sh PROGRAM.exe [ARGS...] | --shell CMD [ARGS...]" >&2; exit 2; }
exec "$wine_dir/wine64" "$@"
