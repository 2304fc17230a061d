#!/usr/bin/env bash
# The user32 calls that the x86_64 program makes from its start until its main window is shown,
# counted by name, against those of the same window written directly (bench/reference_win32.cpp,
# the start-up reference of bench/run.sh). Each runs once under wine64 with Wine's relay trace of
# user32, on a private Xvfb display in a Wine prefix of its own, and is stopped at its first
# GetMessageW: its message loop starts once its window is shown. Counted are the calls made by
# the program file itself (in its own process, returning into its image or ending one of its
# window procedures), not those that Wine's libraries make on its behalf; of them, those made
# inside its own window procedures (answering the messages that other calls bring) are counted
# apart. SendMessageW is also counted by message.
# Prints two markdown tables.
#
#   bash bench/win32_calls.sh
#
# Builds the win64 preset's kvirlind and reference_win32_window; needs what
# `bash tools/setup.sh --test` installs. Takes about half a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ $# -eq 0 ] || { echo "Usage: bash bench/win32_calls.sh" >&2; exit 2; }

echo "Building (win64 preset)..." >&2
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target kvirlind reference_win32_window >/dev/null

work=$(mktemp -d)
. "$root/tests/tools/xvfb.sh"
. "$root/tools/wine-prefix.sh"
wine=/usr/lib/wine/wine64
export WINEPREFIX="$work/wine"
running=""
cleanup() {
  [ -z "$running" ] || { kill -KILL "$running" 2>/dev/null; wait "$running" 2>/dev/null; } || true
  [ ! -d "$WINEPREFIX" ] || /usr/lib/wine/wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"

# The prefix, with the relay trace limited to user32's functions; its server kept running.
make_wine_prefix tools/win64-run.sh "$WINEPREFIX"
$wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'user32.*' /f >/dev/null 2>&1
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p

# own <program.exe> <trace>: the program's own user32 calls in the trace, one a line, "D name
# args" made directly and "W name args" inside its window procedures. Its own: in its process
# (what it starts, such as Wine's desktop, is traced as well, and Wine's programs have the same
# image base) and returning into its image, or made last by one of its window procedures.
own() {
  local size
  size=$(x86_64-w64-mingw32-objdump -p "$1" | awk '$1 == "SizeOfImage" {print $2}')
  tr -d '\r' <"$2" | awk -v file="$(basename "$1")" -v size="$size" '
    function pad(hex) {
      hex = tolower(hex)
      while (length(hex) < 16) hex = "0" hex
      return hex
    }
    # base + size, added digit by digit in hexadecimal.
    function end_of(base, size,   digits, i, carry, sum, out) {
      digits = "0123456789abcdef"; base = pad(base); size = pad(size); carry = 0; out = ""
      for (i = 16; i >= 1; i--) {
        sum = index(digits, substr(base, i, 1)) + index(digits, substr(size, i, 1)) - 2 + carry
        carry = int(sum / 16); out = substr(digits, sum % 16 + 1, 1) out
      }
      return out
    }
    function mine(address) { address = pad(address); return address >= low && address < high }
    # Each line starts with the process and thread ids (+pid).
    { split($0, ids, ":"); thread = ids[2] }
    # The loader names the process that loaded the program file, and where (+loaddll).
    process == "" && / Loaded / && index(tolower($0), "\\" tolower(file) "\" at ") {
      process = ids[1]; low = $0; sub(/.*" at /, "", low); sub(/:.*/, "", low)
      low = pad(low); high = end_of(low, size)
    }
    process == "" || ids[1] != process { next }
    # Window procedures entered and left: depth[thread] counts those of the program running,
    # innermost[thread] tells whether the innermost one is one of them.
    /:Call window proc / {
      proc = $0; sub(/.*:Call window proc /, "", proc); sub(/ .*/, "", proc)
      n = ++calls[thread]; own_proc[thread, n] = mine(proc); depth[thread] += own_proc[thread, n]
      innermost[thread] = own_proc[thread, n]
    }
    /:Ret  window proc / && calls[thread] > 0 {
      depth[thread] -= own_proc[thread, calls[thread]--]
      innermost[thread] = calls[thread] > 0 ? own_proc[thread, calls[thread]] : 0
    }
    # Its calls return into its image, but for those that end one of its window procedures as a
    # jump (return DefWindowProcW(...)): they return to where Wine called the procedure.
    /:Call user32\./ {
      ret = $0; sub(/.* ret=/, "", ret)
      if (!mine(ret) && !innermost[thread]) next
      call = $0; sub(/.*:Call user32\./, "", call); sub(/\(/, " ", call); sub(/\) ret=.*/, "", call)
      print (depth[thread] > 0 ? "W " : "D ") call
    }'
}

# count <name> <program.exe>: runs the program traced until its first GetMessageW and writes
# "name all in-window-procedures" lines of its calls before it, SendMessageW also as
# "SendMessageW:<message> ...", to $work/<name>.
count() {
  local log=$work/$1.log waited=0
  WINEDEBUG=+pid,+loaddll,+relay $wine "$2" 2>"$log" &
  running=$!
  until own "$2" "$log" | grep '^D GetMessageW ' >/dev/null; do
    kill -0 "$running" 2>/dev/null || { echo "win32_calls.sh: $2 ended before its message loop" >&2; exit 1; }
    [ $waited -lt 1200 ] || { echo "win32_calls.sh: $2 did not reach its message loop in 2 minutes" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -KILL "$running"
  wait "$running" 2>/dev/null || true
  running=""
  own "$2" "$log" | awk '
    $1 == "D" && $2 == "GetMessageW" {exit}
    {
      all[$2]++; if ($1 == "W") inside[$2]++
      if ($2 == "SendMessageW") {
        split($3, arg, ","); message = "SendMessageW:" substr(arg[2], length(arg[2]) - 3)
        all[message]++; if ($1 == "W") inside[message]++
      }
    }
    END {for (name in all) print name, all[name], inside[name] + 0}' | sort >"$work/$1"
}

echo "Tracing the program and the direct window until their windows are shown..." >&2
count kvirlind build/win64/kvirlind.exe
count direct build/win64/bench/reference_win32_window.exe

# The messages sent, by name.
message_name() {
  case $1 in
    000b) echo WM_SETREDRAW ;; 000c) echo WM_SETTEXT ;; 000d) echo WM_GETTEXT ;;
    000e) echo WM_GETTEXTLENGTH ;; 0030) echo WM_SETFONT ;; 0031) echo WM_GETFONT ;;
    0080) echo WM_SETICON ;; 0127) echo WM_CHANGEUISTATE ;; 0128) echo WM_UPDATEUISTATE ;;
    0133) echo WM_CTLCOLOREDIT ;; 0135) echo WM_CTLCOLORBTN ;; 0138) echo WM_CTLCOLORSTATIC ;;
    00b1) echo EM_SETSEL ;; 00c5) echo EM_LIMITTEXT ;; 00cf) echo EM_SETREADONLY ;;
    00f0) echo BM_GETCHECK ;; 00f1) echo BM_SETCHECK ;; 00f4) echo BM_SETSTYLE ;;
    *) echo "0x$1" ;;
  esac
}

# table <first column> <functions | messages>
table() {
  local rows
  rows=$(join -a1 -a2 -e0 -o 0,1.2,1.3,2.2,2.3 "$work/kvirlind" "$work/direct" |
    if [ "$2" = functions ]; then grep -v ':'; else sed -n 's/^SendMessageW://p'; fi |
    sort -k2,2nr -k4,4nr -k1,1)
  echo "| $1 | Kvirlind | of them in its window procedures | direct window | of them in its window procedures |"
  echo "|---|---|---|---|---|"
  while read -r name program program_inside direct direct_inside; do
    [ "$2" = functions ] || name=$(message_name "$name")
    echo "| $name | $program | $program_inside | $direct | $direct_inside |"
  done <<<"$rows"
  awk '{for (i = 2; i <= 5; i++) sum[i] += $i}
    END {printf "| **all** | **%d** | %d | **%d** | %d |\n", sum[2], sum[3], sum[4], sum[5]}' <<<"$rows"
}

echo "User32 calls of the program file from its start until its window is shown (x86_64, wine64):"
echo
table Function functions
echo
echo "Of them, SendMessageW by message:"
echo
table Message messages
