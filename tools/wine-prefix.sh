# shellcheck shell=bash
# Sourced by every script that makes a Wine prefix (the Windows test sessions, the screenshots, the
# benchmarks, the 32-bit runtime's check), so that all of them run Wine alike:
#   make_wine_prefix RUNNER DIR [--keep-server]
# makes a fresh prefix in DIR with the runtime RUNNER (tools/win64-run.sh or tools/win32-run.sh)
# and waits until its Wine server is done; --keep-server then keeps that server running, as on a
# desktop where Wine already runs, so that later programs start without starting it again.
# Sourcing also sets the settings every Wine process of the caller shares:
#   WINEDEBUG         Wine's messages off (a caller's own setting stays)
#   WINEDLLOVERRIDES  no Mono and Gecko installers (mscoree, mshtml), which a fresh prefix would
#                     offer, and no menu entries written into $HOME (winemenubuilder), which costs
#                     seconds at each start

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

make_wine_prefix() {
  local runner=$1 dir=$2 keep=${3:-}
  if ! WINEPREFIX=$dir "$runner" wineboot -i >"$dir.wineboot.log" 2>&1; then
    echo "make_wine_prefix: wineboot failed in $dir:" >&2
    tail -5 "$dir.wineboot.log" >&2
    rm -f "$dir.wineboot.log"
    return 1
  fi
  rm -f "$dir.wineboot.log"
  WINEPREFIX=$dir "$runner" --shell wineserver -w
  [ "$keep" != --keep-server ] || WINEPREFIX=$dir "$runner" --shell wineserver -p
}
