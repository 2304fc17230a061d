#!/usr/bin/env bash
# Runs the Windows tests of one build preset in one Windows runtime, in test sessions: each an
# Xvfb display with a fresh Wine prefix of its own. CTest hands each test a session while it runs
# (the resource "session", tests/tools/in_session.sh), so that as many tests run side by side as
# there are sessions, and tests that share a display's focus or a Wine session's clipboard never
# meet.
# Usage: windows-tests.sh PRESET RUNNER [CTEST ARGS...]
#   PRESET  win64 or win32-tests; RUNNER tools/win64-run.sh or tools/win32-run.sh
#   KVIRLIND_WINDOWS_SESSIONS  how many sessions (default 2; the test command runs each suite with
#                              3, beside the other suite: the tests mostly wait for Wine)
#   e.g. windows-tests.sh win64 tools/win64-run.sh -R test_win32_program
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: windows-tests.sh PRESET RUNNER [CTEST ARGS...]" >&2; exit 2; }
preset=$1 run=$(realpath "$2")
shift 2
cd "$(dirname "$0")/.."
# A step that runs nothing must not pass: a missing or stale build, or a filter that matches no
# test, fails here in one line, before any display or prefix is made.
fail() { echo "windows-tests.sh: $*" >&2; exit 1; }
builds=("$preset")
[ "$preset" = win32-tests ] && builds+=(win32)  # its tests run the shipped program of win32
for build in "${builds[@]}"; do
  [ -f "build/$build/build.ninja" ] ||
    fail "build/$build is not built: cmake --preset $build && cmake --build --preset $build"
  ninja -C "build/$build" -n 2>/dev/null | grep -q '^ninja: no work to do' ||
    fail "build/$build is not up to date: cmake --build --preset $build"
done
listed=$(ctest --test-dir "build/$preset" -N "$@" 2>&1 | sed -n 's/^Total Tests: //p')
[ "${listed:-0}" -gt 0 ] || fail "no test of build/$preset matches: ${*:-(no filter)}"
sessions=${KVIRLIND_WINDOWS_SESSIONS:-2}
work=$(mktemp -d)
. tests/tools/xvfb.sh
. tools/wine-prefix.sh
xvfb_pids=()
finish() {
  local i
  for i in $(seq 0 $((sessions - 1))); do
    if [ -d "$work/$i/wine" ]; then WINEPREFIX="$work/$i/wine" "$run" --shell wineserver -k 2>/dev/null || true; fi
  done
  for XVFB_PID in "${xvfb_pids[@]}"; do stop_xvfb; done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT  # stopped from outside: the sessions end all the same

boots=()
slots=()
for i in $(seq 0 $((sessions - 1))); do
  mkdir -p "$work/$i"
  start_xvfb "$work/$i"
  xvfb_pids+=("$XVFB_PID")
  echo "$DISPLAY" >"$work/$i/display"
  make_wine_prefix "$run" "$work/$i/wine" &
  boots+=($!)
  slots+=("{\"id\": \"$i\", \"slots\": 1}")
done
for pid in "${boots[@]}"; do wait "$pid" || { echo "A test session's Wine prefix could not be made." >&2; exit 1; }; done
unset DISPLAY
# The sessions as CTest's resources, in a file of this run's own (which the presets
# "<preset>-sessions" find through KVIRLIND_TEST_SESSIONS), so that runs for several builds may go
# side by side.
(IFS=,; echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"session\": [${slots[*]}]}]}") >"$work/sessions.json"

KVIRLIND_TEST_SESSIONS=$work ctest --preset "$preset-sessions" -j "$sessions" "$@"
