#!/usr/bin/env bash
# The real program with real X11 clipboard managers of Debian 12, each on a private Xvfb display
# in the D-Bus session this script runs in (dbus-run-session): after a ticked click and a
# selection in the field (the clipboard and PRIMARY both the program's), the window is closed;
# the process must end promptly after its window has gone, whether the manager answers Qt's
# hand-over (SAVE_TARGETS) or not, and the clipboard afterwards holds what the manager made of it.
# Usage: clipboard_managers.sh <kvirlind> <x11_close> <x11_selection_owner>
set -u
export LC_ALL=C.UTF-8
program=$1 x11_close=$2 selection_owner=$3
work=$(mktemp -d)
chmod 700 "$work"
. "$(dirname "$0")/../tools/xvfb.sh"
. "$(dirname "$0")/../tools/x11_checks.sh"
manager_pid=""
stop_manager() {
  [ -n "$manager_pid" ] || return 0
  kill "$manager_pid" 2>/dev/null
  wait "$manager_pid" 2>/dev/null
  manager_pid=""
}
cleanup() { stop_manager; stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb "$work" || exit 1
# The managers keep their histories (the test's passwords among them) below these folders, which
# go with the test.
export XDG_RUNTIME_DIR="$work" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
       XDG_DATA_HOME="$work/data" NO_AT_BRIDGE=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE

manager_owner() { "$selection_owner" CLIPBOARD_MANAGER; }
manager_runs() { [ "$(manager_owner)" != 0x0 ]; }
# Polls every 20 ms, for up to $2 seconds, until process $1 has ended.
ends_within() {
  local pid=$1 steps
  steps=$(awk -v s="$2" 'BEGIN { print int(s / 0.02) }')
  for _ in $(seq "$steps"); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.02; done
  ! kill -0 "$pid" 2>/dev/null
}
window_gone() { ! xwininfo -id "$window" >/dev/null 2>&1; }
primary() { timeout 5 xclip -selection primary -o 2>/dev/null; }
mark() { timeout 5 xclip -selection clipboard -o -t x-kde-passwordManagerHint 2>/dev/null; }

# Qt sends SAVE_TARGETS to the owner of CLIPBOARD_MANAGER at exit and waits up to 5 s for the
# answer; the program hands over with a limit of its own (0.75 s). The bound checked is 2.5 s:
# far from Qt's 5 s wait, which a fault would add on top of the window's close, and with well
# over a second of room for the rest of the program's shutdown (some 40 ms when idle) on a
# loaded machine.
bound=2.5
rows=(
  # what | manager command (none: -) | the clipboard, PRIMARY after the program has ended (-: not
  # checked: xfce4-clipman takes PRIMARY a quarter of a second after it changes, and serves it
  # afterwards only if it had it by then)
  "no clipboard manager|-|gone|gone"
  "xfce4-clipman 1.6 (owns CLIPBOARD_MANAGER, never answers SAVE_TARGETS)|xfce4-clipman|kept|-"
  "csd-clipboard 5.6 of cinnamon-settings-daemon (answers SAVE_TARGETS)|csd-clipboard|kept|gone"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what command after primary_after <<<"$row"
  echo "--- $what"
  if [ "$command" != - ]; then
    "$command" >"$work/manager.log" 2>&1 &
    manager_pid=$!
    eventually "$what: the manager owns CLIPBOARD_MANAGER" manager_runs
  else
    check "$what: nobody owns CLIPBOARD_MANAGER" [ "$(manager_owner)" = 0x0 ]
  fi

  "$program" &
  pid=$!
  window=$(windows_named "Квирлинд") || { fail "$what: the window appears"; stop_manager; continue; }
  key Tab Tab space shift+Tab Return   # Edit1 -> Button1 -> CheckBox1, tick, back, Enter
  clipboard_is_password() { is_password "$(clipboard)" 6 8; }
  eventually "$what: the ticked click puts a password on the clipboard" clipboard_is_password
  password=$(clipboard)
  check "$what: the copy carries the mark" [ "$(mark)" = secret ]
  # A double click on the field selects the whole password: PRIMARY is the program's too.
  xdotool mousemove --window "$window" 100 190 click --repeat 2 1
  primary_is_password() { [ "$(primary)" = "$password" ]; }
  eventually "$what: the field's selection puts the password on PRIMARY" primary_is_password

  "$x11_close" "$window"
  eventually "$what: the window goes" window_gone
  gone_at=$EPOCHREALTIME
  ends_within "$pid" "$bound"
  outlived=$(awk -v a="$gone_at" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  if kill -0 "$pid" 2>/dev/null; then
    wait_exit "$pid"
    outlived=$(awk -v a="$gone_at" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    fail "$what: the process ends within $bound s of its window (it ended $outlived s after it)"
  else
    pass "$what: the process ends within $bound s of its window (about $outlived s after it)"
    wait_exit "$pid"
  fi
  check "$what: exit code 0 (got $exit_code)" [ "$exit_code" = 0 ]

  if [ "$after" = kept ]; then
    served() { [ "$(clipboard)" = "$password" ]; }
    eventually "$what: after the program has ended, the manager serves the password" served
    check "$what: ... with the mark" [ "$(mark)" = secret ]
  else
    check "$what: after the program has ended, the clipboard is empty" [ -z "$(clipboard)" ]
  fi
  [ "$primary_after" = gone ] && check "$what: after the program has ended, PRIMARY is empty" [ -z "$(primary)" ]
  stop_manager
done

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
