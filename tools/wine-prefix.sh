# shellcheck shell=bash
# Sourced by every script that makes a Wine prefix (the Windows test sessions, the screenshots, the
# benchmarks, the 32-bit runtime's check), so that all of them run Wine alike:
#   make_wine_prefix RUNNER DIR [--keep-server]
# makes a fresh prefix in DIR with the runtime RUNNER (tools/win64-run.sh or tools/win32-run.sh)
# and waits until its Wine server is done; --keep-server then keeps that server running, as on a
# desktop where Wine already runs, so that later programs start without starting it again. The
# prefix starts no menu builder with each Wine session (the entry that a fresh prefix has under
# RunServices is deleted): disabled below, it would only fail and say so at every start.
# Sourcing also sets the settings every Wine process of the caller shares:
#   WINEDEBUG         Wine's messages off (a caller's own setting stays; KVIRLIND_WINE_MESSAGES=1
#                     leaves Wine's own default, which shows errors and fixmes)
#   WINEDLLOVERRIDES  no Mono and Gecko installers (mscoree, mshtml), which a fresh prefix would
#                     offer, and no menu entries written into $HOME (winemenubuilder), which costs
#                     seconds at each start

[ "${KVIRLIND_WINE_MESSAGES:-}" = 1 ] || export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

make_wine_prefix() {
  local runner=$1 dir=$2 keep=${3:-} step
  for step in "wineboot -i" \
    "reg.exe delete HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServices /v winemenubuilder /f"; do
    # shellcheck disable=SC2086  # each step is a command and its words
    if ! WINEPREFIX=$dir "$runner" $step >"$dir.wineboot.log" 2>&1; then
      echo "make_wine_prefix: ${step%% *} failed in $dir:" >&2
      tail -5 "$dir.wineboot.log" >&2
      rm -f "$dir.wineboot.log"
      return 1
    fi
  done
  rm -f "$dir.wineboot.log"
  WINEPREFIX=$dir "$runner" --shell wineserver -w
  [ "$keep" != --keep-server ] || WINEPREFIX=$dir "$runner" --shell wineserver -p
}
