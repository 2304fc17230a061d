# Sourced by the scripts that drive a real program on a private X display: counted checks that
# print what they checked, and waits for windows, processes and the clipboard.

alphabet='abcdefijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
# Like check, but gives the program up to 10 s to get there (the X server and the program run
# on their own; a busy machine may take a while).
eventually() {
  local what=$1; shift
  for _ in $(seq 100); do "$@" && { pass "$what"; return; }; sleep 0.1; done
  fail "$what"
}

# Waits up to 20 s for exactly the windows named $1 (whole name) to be visible; prints their ids.
windows_named() {
  local name=$1 ids=""
  for _ in $(seq 200); do
    ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null)
    [ -n "$ids" ] && { echo "$ids"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits up to 20 s for process $1 to end; sets exit_code.
wait_exit() {
  local pid=$1
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; exit_code=timeout; return; fi
  wait "$pid"; exit_code=$?
}
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y" "w"x"h}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
is_password() { [[ $1 =~ ^[$alphabet]{$2,$3}$ ]]; }
key() { xdotool windowfocus --sync "$window" key --clearmodifiers "$@"; sleep 0.2; }

