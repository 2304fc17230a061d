#!/usr/bin/env bash
# The real program where the display decides: none at all, an X server whose held keys really
# repeat, and a Wayland compositor (weston, headless) that also offers an X server.
# Usage: keys_and_displays.sh <kvirlind> <x11_close>
set -u
export LC_ALL=C.UTF-8
program=$1 x11_close=$2
work=$(mktemp -d)
chmod 700 "$work"
. "$(dirname "$0")/../tools/xvfb.sh"
. "$(dirname "$0")/../tools/x11_checks.sh"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE DISPLAY

# --- No display at all: one line of our own and the start-up failure's exit code ------------
"$program" 2>"$work/stderr" >/dev/null
code=$?
check "no display: exit code 217 (got $code)" [ "$code" = 217 ]
check "no display: exactly one line on standard error" [ "$(wc -l <"$work/stderr")" = 1 ]
check "no display: the line is the program's own" grep -q "^Kvirlind: no display to show the window on" "$work/stderr"

# --- A display that does not answer, a platform plug-in that does not exist: each line names
# what to fix. The X display is a number no server listens on.
no_x_display=":$(( $$ % 400 + 500 ))"
while [ -e "/tmp/.X11-unix/X${no_x_display#:}" ]; do no_x_display=":$(( ${no_x_display#:} + 1 ))"; done
cases=(
  "unreachable X display|DISPLAY=$no_x_display|^Kvirlind: cannot reach the X display \"$no_x_display\" (DISPLAY)"
  "unknown platform plug-in|QT_QPA_PLATFORM=nonsense|^Kvirlind: there is no Qt platform plug-in \"nonsense\" (QT_QPA_PLATFORM); the available ones are: .*xcb"
)
for row in "${cases[@]}"; do
  IFS='|' read -r what setting line <<<"$row"
  env "$setting" "$program" 2>"$work/stderr" >/dev/null
  code=$?
  check "$what: exit code 217 (got $code)" [ "$code" = 217 ]
  check "$what: exactly one line on standard error" [ "$(wc -l <"$work/stderr")" = 1 ]
  check "$what: the line names it ($(cat "$work/stderr"))" grep -q "$line" "$work/stderr"
done

# --- A held key on the button clicks once ---------------------------------------------------
start_xvfb "$work" || exit 1
check "the X server repeats held keys" bash -c "xset q | grep -q 'auto repeat:  on'"
"$program" &
pid=$!
window=$(windows_named "Квирлинд") || { fail "the window appears"; exit 1; }
key Tab Tab space shift+Tab   # tick the box, back to the button
held_keys_click_once 0
"$x11_close" "$window"
wait_exit "$pid"

# --- A Wayland session that also runs an X server ------------------------------------------
socket="wayland-kvirlind-$$"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
check "weston answers on its socket" [ -S "$XDG_RUNTIME_DIR/$socket" ]
export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland

"$program" &
pid=$!
if window=$(windows_named "Квирлинд"); then
  check "Wayland and X11: the window goes to X11, at its designed place" [ "$(geometry "$window")" = "361,236 359x221" ]
  "$x11_close" "$window"
  wait_exit "$pid"
  check "Wayland and X11: closing ends with exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]
else
  fail "Wayland and X11: the window goes to X11"
  kill "$pid"; wait "$pid"
fi

# The user's own choice stands: on Wayland the window is no X11 window, and the program runs.
QT_QPA_PLATFORM=wayland "$program" 2>"$work/wayland.err" &
pid=$!
sleep 2
check "QT_QPA_PLATFORM=wayland: the program runs" kill -0 "$pid"
check "QT_QPA_PLATFORM=wayland: no X11 window" [ -z "$(xdotool search --onlyvisible --name '^Квирлинд$' 2>/dev/null)" ]
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
