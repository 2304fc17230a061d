#!/usr/bin/env bash
# Runs a command in a Wayland session of its own, with no X server for it: weston on a private
# socket, drawing into a private Xvfb display (weston's X11 back end gives the session a seat
# with a keyboard and a pointer, as on a desktop; with the headless one, which has none, Qt's
# Wayland platform crashes when told which window is active), and Qt's Wayland platform; then
# stops both.
# Usage: with_weston.sh <command> [arguments...]
set -u
work=$(mktemp -d)
chmod 700 "$work"
. "$(dirname "$0")/xvfb.sh"
weston_pid=""
finish() {
  [ -n "$weston_pid" ] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
  stop_xvfb
  rm -rf "$work"
}
trap finish EXIT
start_xvfb "$work" || exit 1
export XDG_RUNTIME_DIR="$work"
socket="wayland-kvirlind-$$"
# The CPU renderer: drawn by pixman, not by the machine's GL stack (which driver Mesa picks, and
# whether there is a GPU at all, differs from machine to machine).
weston --backend=x11-backend.so --use-pixman --width=1280 --height=1000 --socket="$socket" --idle-time=0 \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/$socket" ] && break; sleep 0.1; done
if [ ! -S "$work/$socket" ]; then
  echo "weston did not start:" >&2
  cat "$work/weston.log" >&2
  exit 1
fi
unset DISPLAY
export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
# The socket is there before the session is whole: wait until a client sees the seat and the
# text-input manager (a busy machine may take a while), so that the command never meets a
# compositor still starting.
session_whole() {
  local globals
  globals=$(weston-info 2>/dev/null) || return 1
  grep -q "interface: 'wl_seat'" <<<"$globals" && grep -q "interface: 'zwp_text_input_manager_v1'" <<<"$globals"
}
for _ in $(seq 100); do session_whole && break; sleep 0.1; done
if ! session_whole; then
  echo "weston offers no seat or text input:" >&2
  cat "$work/weston.log" >&2
  exit 1
fi
"$@"
