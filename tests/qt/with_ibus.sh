#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a real IBus daemon and a test engine that asks
# for the text around the caret (tests/tools/surrounding_text_engine.py), all on a private
# session bus and with private settings, the command on Qt's IBus input method with
# IBUS_ADDRESS set; then stops them.
# Usage: with_ibus.sh <command> [arguments...]
set -u
if [ -z "${KVIRLIND_IBUS_SESSION:-}" ]; then
  # A session bus of its own first: the daemon's helpers look for one.
  exec env KVIRLIND_IBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
chmod 700 "$work"
. "$(dirname "$0")/../tools/xvfb.sh"
daemon_pid="" engine_pid=""
finish() {
  [ -n "$engine_pid" ] && { kill "$engine_pid" 2>/dev/null; wait "$engine_pid" 2>/dev/null; }
  [ -n "$daemon_pid" ] && { kill "$daemon_pid" 2>/dev/null; wait "$daemon_pid" 2>/dev/null; }
  stop_xvfb
  rm -rf "$work"
}
trap finish EXIT
start_xvfb "$work" || exit 1
# The daemon keeps its address and cache under these; the memory back end keeps its settings
# out of any dconf database.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work" GSETTINGS_BACKEND=memory
ibus-daemon --single --panel=disable >"$work/daemon.log" 2>&1 &
daemon_pid=$!
address=""
for _ in $(seq 100); do
  address=$(ibus address 2>/dev/null) && [ -n "$address" ] && [ "$address" != "(null)" ] && break
  address=""
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "ibus-daemon did not start:" >&2
  cat "$work/daemon.log" >&2
  exit 1
fi
export IBUS_ADDRESS="$address"
# Debian's Python with its GObject bindings, whatever python3 comes first on the path.
/usr/bin/python3 "$(dirname "$0")/../tools/surrounding_text_engine.py" >"$work/engine.log" 2>&1 &
engine_pid=$!
for _ in $(seq 100); do
  grep -q '^ready$' "$work/engine.log" && break
  kill -0 "$engine_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^ready$' "$work/engine.log"; then
  echo "the test engine did not start:" >&2
  cat "$work/engine.log" >&2
  exit 1
fi
export QT_IM_MODULE=ibus QT_QPA_PLATFORM=xcb
"$@"
