#!/usr/bin/env bash
# Time from starting the program to its window being mapped, and its CPU use while idle, on a
# private Xvfb display. Run by hand: bash bench/startup.sh [program] [runs]
set -euo pipefail
# The window titles are Cyrillic: xdotool reads and matches them only in a UTF-8 locale.
export LC_ALL=C.UTF-8
program=${1:-build/linux/kvirlind}
runs=${2:-20}
work=$(mktemp -d)
. "$(dirname "$0")/../tests/tools/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work"
export XDG_RUNTIME_DIR="$work"

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$program" & pid=$!
  # xdotool's own --sync waits half a second between looks; look every 5 ms instead.
  until xdotool search --onlyvisible --name '^Квирлинд$' >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$program ended without showing its window" >&2; exit 1; }
    sleep 0.005
  done
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "window shown after: median %d ms, min %d ms, max %d ms over %d runs\n", a[int((NR+1)/2)], a[1], a[NR], NR}'

"$program" & pid=$!
xdotool search --sync --onlyvisible --name '^Квирлинд$' >/dev/null
sleep 1
before=$(awk '{print $14 + $15}' "/proc/$pid/stat"); sleep 10; after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
echo "idle CPU over 10 s: $((after - before)) clock ticks ($(getconf CLK_TCK) per second)"
echo "resident memory: $(awk '/VmRSS/{print $2, $3}' "/proc/$pid/status")"
kill "$pid"
