# shellcheck shell=bash disable=SC2034,SC2154  # sets exit_code for its callers, reads their $window
# Sourced by the scripts that drive a real program on a private X display: counted checks that
# print what they checked, and waits for windows, processes and the clipboard.

alphabet='abcdefijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
# Like check, but gives the program up to 30 s to get there (the X server and the program run
# on their own; a busy machine, with Wine programs of other tests beside, may take a while). Only
# a check that fails waits that long.
eventually() {
  local what=$1; shift
  for _ in $(seq 300); do "$@" && { pass "$what"; return; }; sleep 0.1; done
  fail "$what"
}

# Waits up to 60 s for exactly the windows named $1 (whole name) to be visible; prints their ids.
windows_named() {
  local name=$1 ids=""
  for _ in $(seq 600); do
    ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null)
    [ -n "$ids" ] && { echo "$ids"; return 0; }
    sleep 0.1
  done
  return 1
}
# Said when a program's window does not appear: whether the child process $1 still runs, or how
# it ended.
program_state() {
  local status
  if kill -0 "$1" 2>/dev/null; then
    echo "  the program still runs"
  else
    wait "$1"
    status=$?
    echo "  the program ended with exit status $status"
  fi
}
# Waits up to 60 s for process $1 to end; sets exit_code.
wait_exit() {
  local pid=$1
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; exit_code=timeout; return; fi
  wait "$pid"; exit_code=$?
}
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y" "w"x"h}'; }
# The window that frames client window $1: its ancestor just below the root window (the client
# itself where nothing frames it).
frame_of() {
  local id=$1 parent
  while parent=$(xwininfo -children -id "$id" | awk '/Parent window id/{print $4}'); do
    [ "$(xwininfo -children -id "$parent" | awk '/Root window id/{print $4}')" = "$parent" ] && break
    id=$parent
  done
  echo "$id"
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
is_password() { [[ $1 =~ ^[$alphabet]{$2,$3}$ ]]; }
key() { xdotool windowfocus --sync "$window" key --clearmodifiers "$@"; sleep 0.2; }

# Holds Enter, then Space, on the button of $window for 2.5 s each, past the X server's repeat
# delay (some 40 repeats at its rate), and checks that each makes exactly one password, read
# from the clipboard while held and for a second after the release (the click comes with it).
# Needs the copy box ticked and the button focused. $1: seconds to wait after putting a marker
# on the clipboard, for a program that takes the X11 selection's change into a clipboard of
# its own first (Wine); 0 unless given.
held_keys_click_once() {
  local settle=${1:-0} held seen passwords count
  for held in Return space; do
    echo -n "none-yet" | xclip -selection clipboard -i
    sleep "$settle"
    xdotool windowfocus --sync "$window"
    seen=""
    xdotool keydown "$held"
    for _ in $(seq 25); do seen+="$(clipboard)"$'\n'; sleep 0.1; done
    xdotool keyup "$held"
    for _ in $(seq 50); do [ "$(clipboard)" != none-yet ] && break; sleep 0.1; done
    for _ in $(seq 10); do seen+="$(clipboard)"$'\n'; sleep 0.1; done
    passwords=$(grep -v -e "^$" -e "^none-yet$" <<<"$seen" | sort -u)
    count=$(echo -n "$passwords" | grep -c .)
    check "$held held for 2.5 s on the button: exactly one password (got $count)" [ "$count" = 1 ]
    check "$held held: what it copied is a password" is_password "$(clipboard)" 6 8
  done
}
