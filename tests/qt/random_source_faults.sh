#!/usr/bin/env bash
# The real program with a random source that fails on demand, through its real getrandom path
# (a preloaded test library): every failure, a source that repeats itself included, gives the
# error box or a correct password, never a hang, and the first click after the source recovers
# gives a password. And nothing the program kept of its source outlives it: the last clicks draw
# known words (the marked mode), and the library searches the process's memory for them once the
# program's own exit has run (its destructors and exit handlers), before the process is gone.
# Usage: random_source_faults.sh <kvirlind> <getrandom fault library> <x11_close>
set -u
export LC_ALL=C.UTF-8
program=$1 library=$2 x11_close=$3
work=$(mktemp -d)
. "$(dirname "$0")/../tools/xvfb.sh"
. "$(dirname "$0")/../tools/x11_checks.sh"
cleanup() { [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb "$work" || exit 1
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM
mode_file=$work/getrandom-mode
set_mode() { echo "$1" >"$mode_file"; }
box_name=$(basename "$program")

# The library is loaded from the start, but stays out of the way until a mode is set.
# (Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.)
exit_report=$work/at-exit
LD_PRELOAD=$library KVIRLIND_GETRANDOM_FAULT=$mode_file KVIRLIND_GETRANDOM_EXIT_REPORT=$exit_report ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 \
  "$program" &
pid=$!
window=$(windows_named "Квирлинд") || { fail "the window appears"; exit 1; }
key Tab Tab space shift+Tab   # Edit1 -> Button1 -> CheckBox1 (ticked) -> Button1
box_gone() { [ -z "$(xdotool search --onlyvisible --name "^${box_name}\$" 2>/dev/null)" ]; }
clipboard_is_new_password() { local now; now=$(clipboard); [ "$now" != "$last" ] && is_password "$now" 6 8; }
last=$(clipboard)

for mode in eio enosys eintr zero constant; do
  set_mode "$mode"
  key Return
  if box=$(windows_named "$box_name"); then
    pass "$mode: the click shows the error box"
    check "$mode: the program still answers" kill -0 "$pid"
    xdotool windowfocus --sync "$box" key Return
    eventually "$mode: OK closes the box" box_gone
  else
    fail "$mode: the click shows the error box"
  fi
  check "$mode: no password reached the clipboard" [ "$(clipboard)" = "$last" ]
  set_mode pass
  key Return
  eventually "$mode: after the source recovers, the next click gives a password" clipboard_is_new_password
  last=$(clipboard)
done

for mode in onebyte eintr3; do
  set_mode "$mode"
  key Return
  eventually "$mode: a source that answers a byte at a time or after interruptions still gives a password" \
    clipboard_is_new_password
  check "$mode: no error box" box_gone
  last=$(clipboard)
done

# A source that answers a byte at a time gives the same words, and so the same password, as one
# that answers whole: the same fixed stream of bytes, given both ways (a program that took each
# byte for a word would draw the first of the sixty characters every time, at the shortest length).
set_mode stream
key Return
eventually "stream: the fixed stream's bytes, given whole, give a password" clipboard_is_new_password
whole=$(clipboard)
set_mode pass
key Return
eventually "pass: a click between gives another password" clipboard_is_new_password
last=$(clipboard)
set_mode streambytes
key Return
eventually "streambytes: the same bytes one at a time give a password" clipboard_is_new_password
check "streambytes: the password drawn a byte at a time is the one drawn from whole answers ($(clipboard) and $whole)" \
  [ "$(clipboard)" = "$whole" ]

# Known words to the end: the health test keeps the last one until the program ends.
set_mode marked
key Return
eventually "marked: words that never repeat twice in a row give a password" clipboard_is_new_password
check "marked: no error box" box_gone
"$x11_close" "$window"
wait_exit "$pid"
check "closing the window ends the process with exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]
pid=
read -r _ markers _ control <"$exit_report" 2>/dev/null || markers=missing control=missing
echo "at exit: marker words found at $markers place(s), the control word at $control"
check "at exit, the search reads the library's own writable memory (the control word)" [ "$control" = 1 ]
check "at exit, no word of the source is left in the process's memory" [ "$markers" = 0 ]
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
