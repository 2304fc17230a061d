#!/usr/bin/env bash
# The real program under a real window manager (openbox, on a private Xvfb display): where its
# window opens, what the manager offers for it, a drag on its frame, where the keyboard focus
# goes after the error box, and a full-screen or maximise request, which the program takes back.
# Usage: under_window_manager.sh RUNNER PROGRAM FAILING_RUNNER [WINTOOL]
#   RUNNER runs a program file and returns its exit code: `env` for a Linux program, a Windows
#   runtime's runner (tools/win64-run.sh) for a Windows one, whose `--shell` gives its wineserver.
#   FAILING_RUNNER runs a program as RUNNER does, on a system whose random source fails
#   (tests/tools/getrandom_failing.sh; for Windows RUNNER itself, in the prefix that
#   tests/win32/with_bcrypt_fault.sh makes). WINTOOL, for a
#   Windows program: the tests' second Windows process, which tells where the focus is.
set -u
export LC_ALL=C.UTF-8
runner=$1 program=$2 failing_runner=$3 wintool=${4:-}
here=$(dirname "$0")
work=$(mktemp -d)
chmod 700 "$work"
. "$here/../tools/xvfb.sh"
. "$here/../tools/x11_checks.sh"
wm_pid="" pid=""
windows=false
[[ $program == *.exe ]] && windows=true
# Wine's session (its desktop process) belongs to the display it started on: none may be left
# from before, and none stays after.
wine_settles() { if $windows; then "$runner" --shell wineserver -w; fi; }
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  wine_settles
  [ -n "$wm_pid" ] && { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; }
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# The manager's own defaults, not a user's settings.
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
wine_settles
start_xvfb "$work" || exit 1
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 100); do wm_runs && break; sleep 0.1; done
wm_runs || { echo "openbox did not start:"; cat "$work/openbox.log"; exit 1; }

designed="361,236 359x221"
net_state() { xprop -id "$window" _NET_WM_STATE; }
active_window() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"; }
# Whether the active window is one of the windows $1 (ids, one a line).
is_active() {
  local active id
  active=$(active_window)
  for id in $1; do [ "$active" = "$(printf '%d' "$id")" ] && return 0; done
  return 1
}
# Whether X's keyboard focus is in one of the windows $1 or a window inside it: the manager marks
# a window active when it hands it the focus, and the program takes it (Wine answers the manager's
# WM_TAKE_FOCUS itself), which on a busy machine comes later; a key sent before goes elsewhere.
has_keyboard() {
  local focus id
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  for id in $1; do
    [ "$focus" = "$(printf '%d' "$id")" ] && return 0
    xwininfo -tree -id "$id" 2>/dev/null | grep -q "^ *$(printf '0x%x' "$focus") " && return 0
  done
  return 1
}
# Where X's keyboard focus is, the active window and, for a Windows program, Wine's foreground
# window: said when the focus is not where a key is to go.
where_focus_is() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || focus=none
  echo "  X's keyboard focus: $focus $( [ "$focus" = none ] || xprop -id "$focus" WM_NAME WM_CLASS 2>&1 | tr '\n' ' ')"
  echo "  the active window: $(active_window)"
  if $windows; then echo "  Wine's foreground: $("$runner" "$wintool" foreground 2>&1)"; fi
}
# Presses key $2 once the keyboard focus is in the windows $1.
key_in() {
  eventually "the keyboard focus is in the window before $2" has_keyboard "$1"
  has_keyboard "$1" || where_focus_is
  xdotool key --clearmodifiers "$2"
}
is_designed() { [ "$(geometry "$window")" = "$designed" ]; }
framed_as_designed() {
  local frame_size
  frame_size=$(geometry "$(frame_of "$window")")
  is_designed && ! net_state | grep -q -e FULLSCREEN -e MAXIMIZED && [ "${frame_size#* }" != "359x221" ]
}

# --- The window as the manager shows it ------------------------------------------------------
"$runner" "$program" &
pid=$!
window=$(windows_named "Квирлинд") || { fail "the window appears"; program_state "$pid"; exit 1; }
eventually "the client area opens at its designed place and size ($designed)" is_designed
frame=$(frame_of "$window")
frame_geometry=$(geometry "$frame")
check "the manager framed it ($frame_geometry)" [ "$frame" != "$window" ]
allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
echo "allowed: $allowed"
offers() { grep -q "_NET_WM_ACTION_$1\b" <<<"$allowed"; }
offers_not() { ! offers "$1"; }
for action in MINIMIZE CLOSE; do check "the manager offers $action" offers "$action"; done
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do check "the manager offers no $action" offers_not "$action"; done

# A drag from each corner of the frame outwards.
IFS=', x' read -r fx fy fw fh <<<"$frame_geometry"
for corner in "$((fx + fw - 1)) $((fy + fh - 1)) 80 60" "$fx $((fy + fh - 1)) -80 60" "$((fx + fw - 1)) $fy 80 -60"; do
  read -r cx cy dx dy <<<"$corner"
  xdotool mousemove --sync "$cx" "$cy" mousedown 1
  xdotool mousemove --sync "$((cx + dx / 2))" "$((cy + dy / 2))"
  xdotool mousemove --sync "$((cx + dx))" "$((cy + dy))" mouseup 1
  sleep 0.5
  check "a drag from the frame's corner at $cx,$cy keeps the size ($(geometry "$window"))" \
    [ "$(geometry "$window" | cut -d' ' -f2)" = 359x221 ]
done
xdotool windowmove --sync "$frame" "$fx" "$fy" 2>/dev/null
eventually "the window is back at its place" is_designed

for request in fullscreen maximized_vert,maximized_horz; do
  wmctrl -i -r "$window" -b "add,$request"
  sleep 1
  eventually "after a request for $request: framed, at its place and size again ($(geometry "$window"))" \
    framed_as_designed
done

wmctrl -i -c "$window"
wait_exit "$pid"
pid=""
check "closing through the manager ends with exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]
wine_settles

# --- The focus after the error box -----------------------------------------------------------
"$failing_runner" "$program" &
pid=$!
window=$(windows_named "Квирлинд") || {
  fail "the window with the failing source appears"
  program_state "$pid"
  exit 1
}
eventually "the window is active when it opens" is_active "$window"
# Waits until the focus is on a control of window class $1. The Windows program ends its start-up
# by putting the focus in the field, which on a busy machine or under emulation (the 32-bit
# runtime) can come seconds after its window is active: a key before it would be lost. (The Qt
# program has its focus in place before its window shows, and takes keys in their order.)
focus_on() {
  if $windows; then
    "$runner" "$wintool" wait-focus "$1" 60 >/dev/null || {
      fail "the focus reaches a control of class $1"
      where_focus_is
      exit 1
    }
  fi
}
# The first key after the start: the window should have the keyboard by itself once the manager
# has made it active. Under Wine, a program that starts beside its Wine session's own start-up now
# and then finds X's focus left on the manager's own window although the manager marks the
# program's window active (seen on busy machines, in the 32-bit runtime): a user then clicks the
# title bar, and so does this test after 10 s, saying so; the focus must come with the click.
first_key_in() {
  local title_y
  for _ in $(seq 100); do has_keyboard "$1" && break; sleep 0.1; done
  if ! has_keyboard "$1"; then
    echo "note: the keyboard focus did not come with the window's activation in 10 s; a click on its title bar:"
    where_focus_is
    IFS=", x" read -r fx fy fw _ <<<"$(geometry "$(frame_of "$window")")"
    IFS=', x' read -r _ cy _ _ <<<"$(geometry "$window")"
    title_y=$(((fy + cy) / 2))
    xdotool mousemove --sync "$((fx + fw / 2))" "$title_y" click 1
  fi
  key_in "$1" "$2"
}
focus_on Edit
first_key_in "$window" Tab   # from the field to the button
focus_on Button
box_name=$(basename "${program%.exe}")
# Under Wine the application's own window, which carries the task-bar button, has the box's name
# too: the box is the window of that name that was not there before.
named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
new_window_named() {
  local id
  for _ in $(seq 200); do
    for id in $(named "$1"); do grep -qx "$id" <<<"$2" || { echo "$id"; return 0; }; done
    sleep 0.1
  done
  return 1
}
others=$(named "$box_name")
for round in 1 2; do
  # Return goes to whatever has the focus: the button, in the main window, each time.
  key_in "$window" Return
  if box=$(new_window_named "$box_name" "$others"); then
    pass "round $round: Return on the button shows the error box"
    eventually "round $round: the box is the active window" is_active "$box"
    # OK, the default button; the second time Escape, the box's Cancel, ends the program.
    [ "$round" = 1 ] && key_in "$box" Return
  else
    fail "round $round: Return on the button shows the error box"
    break
  fi
  if [ "$round" = 1 ]; then
    eventually "after OK the main window is active again, by itself" is_active "$window"
    focus_on Button
  fi
done
key_in "$box" Escape
wait_exit "$pid"
pid=""
check "Cancel ends the program with exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
