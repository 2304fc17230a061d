#!/usr/bin/env bash
# Runs a command in a Wayland session of its own, with no X server: a headless weston on a
# private socket and Qt's Wayland platform; then stops the compositor.
# Usage: with_weston.sh <command> [arguments...]
set -u
work=$(mktemp -d)
chmod 700 "$work"
weston_pid=""
finish() {
  [ -n "$weston_pid" ] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap finish EXIT
export XDG_RUNTIME_DIR="$work"
socket="wayland-kvirlind-$$"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/$socket" ] && break; sleep 0.1; done
if [ ! -S "$work/$socket" ]; then
  echo "weston did not start:" >&2
  cat "$work/weston.log" >&2
  exit 1
fi
unset DISPLAY
export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
"$@"
