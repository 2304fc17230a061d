# shellcheck shell=bash
# Sourced by the scripts that need a private X display: start_xvfb <dir> starts an Xvfb on a free
# display, waits until it answers and exports DISPLAY; XVFB_PID is its process; stop_xvfb ends it.
#
# The display is chosen here, skipping displays whose lock file or socket exists, and the server
# counts as started only once it answers while still running.

start_xvfb() {
  local dir=$1 n
  for _ in $(seq 30); do
    n=$(( (RANDOM % 900) + 100 ))
    [ -e "/tmp/.X$n-lock" ] && continue
    grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
    # -noreset: without it the server resets whenever its last client leaves, and a program
    # starting just then cannot connect.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if xdpyinfo -display ":$n" >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  echo "Could not start Xvfb:" >&2
  cat "$dir/xvfb.log" >&2
  return 1
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}
