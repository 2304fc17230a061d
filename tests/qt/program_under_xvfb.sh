#!/usr/bin/env bash
# The real programs on their own Xvfb display: one window at its designed place, idle at no
# CPU, arguments ignored, keys from the X server, the clipboard read by another process, exit
# codes on close and after the error box (the random source failing from outside, through the
# preloaded getrandom of tests/tools/getrandom_fault.cpp).
# Usage: program_under_xvfb.sh <kvirlind> <kvirlind_broken_definition> <getrandom fault library> <x11_close>
set -u
# The window titles are Cyrillic: xdotool reads and matches them only in a UTF-8 locale.
export LC_ALL=C.UTF-8
program=$1 broken=$2 fault_library=$3 x11_close=$4
work=$(mktemp -d)
. "$(dirname "$0")/../tools/xvfb.sh"
. "$(dirname "$0")/../tools/x11_checks.sh"
cleanup() { stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb "$work" || exit 1
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

# --- The program: placement, idle, keys, clipboard, close -----------------------------------
"$program" --help -platform offscreen --geometry 10x10+0+0 really-ignored &
pid=$!
window=$(windows_named "Квирлинд") || { fail "the window appears"; exit 1; }
check "exactly one window titled Квирлинд" [ "$(echo "$window" | wc -l)" -eq 1 ]
check "client area 359x221 at (361,236), whatever the arguments" [ "$(geometry "$window")" = "361,236 359x221" ]

before=$(cpu_ticks "$pid"); sleep 3; after=$(cpu_ticks "$pid")
check "idle for 3 s uses no CPU (ticks $before -> $after)" [ $((after - before)) -le 1 ]

echo -n "earlier" | xclip -selection clipboard -i
key Tab Return            # Edit1 -> Button1, Enter
check "box unticked: the clipboard keeps its content" [ "$(clipboard)" = "earlier" ]
key Tab space shift+Tab Return   # tick the box, back to the button, Enter
clipboard_is_password() { is_password "$(clipboard)" "$@"; }
eventually "box ticked: the clipboard holds a password of 6 to 8 characters" clipboard_is_password 6 8
first=$(clipboard)
targets=$(timeout 5 xclip -selection clipboard -o -t TARGETS 2>/dev/null)
check "the clipboard marks the text as a secret for clipboard managers" grep -qx "x-kde-passwordManagerHint" <<<"$targets"
key Tab Tab Down shift+Tab shift+Tab Return   # choose 8 to 15, back to the button, Enter
clipboard_replaced() { local now; now=$(clipboard); [ "$now" != "$first" ] && is_password "$now" 8 15; }
eventually "a second click replaces it with a password of 8 to 15 characters" clipboard_replaced
key Escape
check "Escape does not close the window" kill -0 "$pid"

"$x11_close" "$window"
wait_exit "$pid"
check "closing the window ends the process with exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]

# --- A definition that cannot be read: the box, never the window --------------------------
for answer in Return:217 Escape:0; do
  "$broken" &
  pid=$!
  box=$(windows_named "$(basename "$broken")") || fail "the error box appears"
  check "the main window never shows" [ -z "$(xdotool search --onlyvisible --name '^Квирлинд$' 2>/dev/null)" ]
  xdotool windowfocus --sync "$box" key "${answer%%:*}"
  wait_exit "$pid"
  check "unreadable definition, ${answer%%:*}: exit code ${answer##*:} (got $exit_code)" [ "$exit_code" = "${answer##*:}" ]
done

# --- A click that fails: OK goes on, Cancel ends with 0 ------------------------------------
# (Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.)
LD_PRELOAD=$fault_library KVIRLIND_GETRANDOM_FAULT=eio ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 \
  "$program" &
pid=$!
window=$(windows_named "Квирлинд") || fail "the window appears"
key Tab Return
if box=$(windows_named "$(basename "$program")"); then
  pass "a failing click shows the box captioned with the program's name"
else
  fail "a failing click shows the box captioned with the program's name"
fi
xdotool windowfocus --sync "$box" key Return
box_gone() { [ -z "$(xdotool search --onlyvisible --name "^$(basename "$program")\$" 2>/dev/null)" ]; }
eventually "OK closes the box" box_gone
check "after OK the window stays" kill -0 "$pid"
key Return
if box=$(windows_named "$(basename "$program")"); then
  pass "a later click reports again"
else
  fail "a later click reports again"
fi
xdotool windowfocus --sync "$box" key Escape
wait_exit "$pid"
check "Cancel ends the process with exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
