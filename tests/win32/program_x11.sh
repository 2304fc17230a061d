#!/usr/bin/env bash
# The real program under Wine, seen from X11: the copied password read with xclip, nil CPU
# while it waits, exit code 0 on closing, and the text still on the clipboard afterwards.
# Usage: program_x11.sh RUNNER KVIRLIND_EXE WINTOOL_EXE (needs DISPLAY and WINEPREFIX)
# RUNNER runs a Windows program in a Windows runtime: tools/win64-run.sh or tools/win32-run.sh.
set -u
run=$1 exe=$2 wintool=$3
# The program's alphabet and is_password (this script's own fail below replaces the file's).
. "$(dirname "$0")/../tools/x11_checks.sh"
keeper=""
fail() { echo "FAIL: $*"; kill "$pid" $keeper 2>/dev/null; exit 1; }

# Wine's own report of the calls the field makes of the input scope and of the windows destroyed
# (its SetInputScope keeps nothing that another process could read back, but says what it is given).
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
WINEDEBUG=-all,fixme+msctf,trace+win "$run" "$exe" 2>"$trace" & pid=$!   # the loader's process becomes the Windows process
"$run" "$wintool" wait-main 20 >/dev/null || fail "no main window"

# Idle: CPU time (user + system, clock ticks) over 3 s must stay below 0.1 s.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks); sleep 3; after=$(ticks)
hz=$(getconf CLK_TCK)
idle_ms=$(( (after - before) * 1000 / hz ))
echo "CPU while idle over 3 s: ${idle_ms} ms"
[ "$idle_ms" -lt 100 ] || fail "busy while idle: ${idle_ms} ms"

password=$("$run" "$wintool" copy | tr -d '\r') || fail "copy"
is_password "$password" 6 8 || fail "not a password: '$password'"
from_x11=""
for _ in $(seq 100); do  # Wine hands the selection to X11 a moment after the copy
  from_x11=$(xclip -selection clipboard -o 2>/dev/null) && [ "$from_x11" = "$password" ] && break
  sleep 0.1
done
[ "$from_x11" = "$password" ] || fail "xclip read '$from_x11', the field shows '$password'"

# A second Windows process keeps the Wine session running across the program's exit: Wine ends
# the session's desktop, and the clipboard with it, 3 s after its last program has exited (a
# Windows desktop stays), and in the 32-bit runtime the next program may take that long to start.
exec {staying}< <(exec "$run" "$wintool" stay 60); keeper=$!
read -r -t 30 line <&"$staying" && [ "${line%$'\r'}" = staying ] || fail "no second process"

"$run" "$wintool" close || fail "close"
wait "$pid"; code=$?
[ "$code" -eq 0 ] || fail "exit code $code"

# The field's private input scope (IS_PRIVATE, 61) went back to the default (0) before the field
# was destroyed, as SetInputScope asks of its callers.
declare -A private=() reset=()
destroyed=0
while read -r line; do
  if [[ $line =~ fixme:msctf:SetInputScope\ STUB:\ ([0-9a-fA-F]+)\ ([0-9]+) ]]; then
    hwnd=$((16#${BASH_REMATCH[1]})) scope=${BASH_REMATCH[2]}
    [ "$scope" = 61 ] && private[$hwnd]=1
    [ "$scope" = 0 ] && [ -n "${private[$hwnd]:-}" ] && reset[$hwnd]=1
  elif [[ $line =~ trace:win:NtUserDestroyWindow\ \(0x([0-9a-fA-F]+)\) ]]; then
    hwnd=$((16#${BASH_REMATCH[1]}))
    if [ -n "${private[$hwnd]:-}" ]; then
      [ -n "${reset[$hwnd]:-}" ] || fail "the field $(printf '%x' "$hwnd") was destroyed with its private input scope"
      destroyed=$((destroyed + 1))
    fi
  fi
done <"$trace"
# Wine says nothing of the scope once it keeps one: then this check needs another way to see it.
[ ${#private[@]} -gt 0 ] || fail "Wine reported no field taking the private input scope (SetInputScope)"
[ "$destroyed" = ${#private[@]} ] || fail "not every field with the private input scope was seen destroyed"
echo "ok: the field's input scope went back to the default before the field was destroyed"

after_exit=$("$run" "$wintool" print) || fail "nothing on the clipboard after the exit"
[ "$after_exit" = "$password" ] || fail "after the exit: '$after_exit'"
kill "$keeper"; wait "$keeper" 2>/dev/null
echo "ok: $password"
