#!/usr/bin/env bash
# What a Windows runtime's runner lets Wine print of its own: nothing by default, Wine's own
# messages with KVIRLIND_WINE_MESSAGES=1, and whatever the caller's WINEDEBUG asks for. Wine's
# schtasks.exe without arguments says "fixme:schtasks:wmain" (a part Wine has not written), a
# message of Wine's that no machine setting changes. The first two rows start a Wine session of
# their own, so that what the session's start prints (the menu builder's failed start, in a prefix
# that still runs it) counts as well.
# Usage: runner_messages.sh RUNNER   (tools/win64-run.sh or tools/win32-run.sh; needs DISPLAY and
#        a WINEPREFIX made by tools/wine-prefix.sh)
set -u
run=$1
. "$(dirname "$0")/../tools/x11_checks.sh"
work=$(mktemp -d)
trap '"$run" --shell wineserver -w; rm -rf "$work"' EXIT

no_menu_builder() { ! grep -q winemenubuilder "$work/stderr"; }
rows=(
  # what | a new session | KVIRLIND_WINE_MESSAGES | WINEDEBUG (-: unset) | stderr holds
  # (nothing: empty)
  "by default Wine prints nothing|new|-|-|"
  "KVIRLIND_WINE_MESSAGES=1 shows Wine's own messages|new|1|-|fixme:schtasks:wmain"
  "the caller's WINEDEBUG wins|-|-|-all,fixme+schtasks|fixme:schtasks:wmain"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what session messages debug expected <<<"$row"
  [ "$session" = new ] && "$run" --shell wineserver -w
  settings=(-u KVIRLIND_WINE_MESSAGES -u WINEDEBUG)
  [ "$messages" = - ] || settings+=("KVIRLIND_WINE_MESSAGES=$messages")
  [ "$debug" = - ] || settings+=("WINEDEBUG=$debug")
  env "${settings[@]}" "$run" schtasks.exe >/dev/null 2>"$work/stderr"
  code=$?
  check "$what: schtasks.exe ran (exit code $code)" [ "$code" -eq 0 ]
  if [ -z "$expected" ]; then
    check "$what: stderr is empty" [ ! -s "$work/stderr" ]
  else
    check "$what: stderr says $expected" grep -q "$expected" "$work/stderr"
  fi
  check "$what: no session start reports the menu builder" no_menu_builder
  [ -s "$work/stderr" ] && sed 's/^/  stderr: /' "$work/stderr"
done
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
