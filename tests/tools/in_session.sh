#!/usr/bin/env bash
# Runs a Windows test's command in the test session CTest gave it: a display with a Wine prefix of
# its own, so that tests in different sessions share no focus, clipboard or Wine server and may
# run side by side. tools/windows-tests.sh starts the sessions (folders 0, 1, ... under
# $KVIRLIND_TEST_SESSIONS, each with the file `display` and the prefix `wine`) and hands them out
# through CTest's resource allocation (the resource "session"). Run by hand, without them, the
# command keeps the caller's DISPLAY and WINEPREFIX.
# Usage: in_session.sh COMMAND [ARGS...]
set -euo pipefail
group=${CTEST_RESOURCE_GROUP_0_SESSION:-}
if [ -n "$group" ]; then
  [ -n "${KVIRLIND_TEST_SESSIONS:-}" ] || { echo "in_session.sh: KVIRLIND_TEST_SESSIONS is not set" >&2; exit 1; }
  id=${group#id:}
  id=${id%%,*}
  session="$KVIRLIND_TEST_SESSIONS/$id"
  DISPLAY=$(<"$session/display")
  export DISPLAY WINEPREFIX="$session/wine"
fi
exec "$@"
