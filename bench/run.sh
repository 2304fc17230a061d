#!/usr/bin/env bash
# The benchmarks, side by side with references measured in the same run: start-up, peak memory
# and idling of the program against the same window written directly with the widget set and an
# empty window of the same size (Qt on a private Xvfb display; Win32 on it twice: the x86_64
# builds under wine64 and the shipped i686 program against i686 references in the 32-bit runtime
# of tools/win32-run.sh), the start-up in the process step by step against the direct window's,
# one click against the same click written directly, the generator against the random bytes it
# reads, and the 32-bit program file's size.
#
#   bash bench/run.sh [rounds: start-ups and in-process runs per program and widget set, default 15]
#
# Writes the raw figures of the run into build/bench-results/<date and time>/ (figures.tsv: one
# line per program run, as the program printed it; about.tsv: the machine; the 32-bit program's
# linker map and section headers), then bench/report.py computes the statistics from them, prints
# the table and writes it to docs/PERFORMANCE.md (`python3 bench/report.py <folder>` does the same
# again for a stored run). Needs what `bash tools/setup.sh --test` installs and the 32-bit runtime
# (tools/win32-runtime.sh). On two cores (`taskset -c 0,1 bash bench/run.sh`) the default 15
# rounds took 6.3 minutes (377 s) on 2027-01-03 with the builds already made; building them
# first adds what the build takes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
case $rounds in
  '' | *[!0-9]* | 0) echo "Usage: bash bench/run.sh [rounds]   (rounds: a whole number, default 15)" >&2; exit 2 ;;
esac
cd "$root"
# The window titles are Cyrillic: they are matched as UTF-8.
export LC_ALL=C.UTF-8
title='Квирлинд'

echo "Building (linux, win64 and win32 presets)..." >&2
for preset in linux win64 win32; do
  cmake --preset "$preset" >/dev/null
done
cmake --build --preset linux --target kvirlind reference_qt_window reference_qt_empty reference_qt_phases \
  window_probe bench_generate bench_click bench_startup_phases >/dev/null
cmake --build --preset win64 --target kvirlind reference_win32_window reference_win32_empty \
  reference_win32_phases bench_generate bench_click bench_startup_phases >/dev/null
cmake --build --preset win32 --target kvirlind reference_win32_window reference_win32_empty \
  reference_win32_phases bench_click bench_startup_phases >/dev/null

results="$root/build/bench-results/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$results"
figures="$results/figures.tsv"
printf 'set\tmeasure\tprogram\tround\tline\n' >"$figures"

work=$(mktemp -d)
. "$root/tests/tools/xvfb.sh"
wine_started="" wine32_started=""
cleanup() {
  [ -z "$wine_started" ] || WINEPREFIX="$work/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -z "$wine32_started" ] || WINEPREFIX="$work/wine32" tools/win32-run.sh --shell wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
window_probe="$root/build/linux/bench/window_probe"

# Wine: a prefix of our own, its server kept running between the programs, as on a desktop.
. "$root/tools/wine-prefix.sh"
wine=/usr/lib/wine/wine64
make_wine_prefix tools/win64-run.sh "$work/wine" --keep-server
export WINEPREFIX="$work/wine"
wine_started=1
# The 32-bit runtime: a 32-bit prefix of our own and its server kept running in the same way.
# The probe itself runs in the runtime's namespace (win32-run.sh --shell), so that it starts the
# 32-bit Wine directly and the namespace's set-up stays out of the figures.
wine32="$(tools/win32-runtime.sh --print-root | tail -1)/bin/wine"
make_wine_prefix tools/win32-run.sh "$work/wine32" --keep-server
wine32_started=1
in32() { WINEPREFIX="$work/wine32" tools/win32-run.sh --shell "$@"; }

# The program file of <set> <program>: kvirlind, direct, empty, kvirlind-phases, direct-phases,
# click, generate.
program_file() {
  local dir=build/win64/ suffix=.exe
  case $1 in
    qt) dir=build/linux/ suffix="" ;;
    i686) dir=build/win32/ ;;
  esac
  local reference=reference_win32
  [ "$1" != qt ] || reference=reference_qt
  case $2 in
    kvirlind) echo "${dir}kvirlind$suffix" ;;
    direct) echo "${dir}bench/${reference}_window$suffix" ;;
    empty) echo "${dir}bench/${reference}_empty$suffix" ;;
    kvirlind-phases) echo "${dir}bench/bench_startup_phases$suffix" ;;
    direct-phases) echo "${dir}bench/${reference}_phases$suffix" ;;
    click) echo "${dir}bench/bench_click$suffix" ;;
    generate) echo "${dir}bench/bench_generate$suffix" ;;
  esac
}

# run <set> <program> [arguments...]: runs the program on its widget set; its standard output,
# without Windows line ends.
run() {
  local set=$1 file
  file=$(program_file "$1" "$2")
  shift 2
  case $set in
    qt) "$file" "$@" ;;
    win64) "$wine" "$file" "$@" ;;
    i686) in32 "$wine32" "$file" "$@" ;;
  esac | tr -d '\r'
}

# probe <set> <program> <idle seconds>: one start of the program, watched from outside.
probe() {
  local file
  file=$(program_file "$1" "$2")
  case $1 in
    qt) "$window_probe" "$title" "$3" "$file" ;;
    win64) "$window_probe" "$title" "$3" "$wine" "$file" ;;
    i686) in32 "$window_probe" "$title" "$3" "$wine32" "$file" ;;
  esac
}

# record <set> <measure> <program> <round>: the line on standard input into the figures.
record() {
  local line
  IFS= read -r line
  printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$line" >>"$figures"
}

sets=(qt win64 i686)
programs=(kvirlind direct empty)
for set in "${sets[@]}"; do
  echo "Start-up, $set: $rounds runs of each program, alternated..." >&2
  for program in "${programs[@]}"; do probe "$set" "$program" 0 >/dev/null; done  # warm the caches
  for round in $(seq "$rounds"); do
    for program in "${programs[@]}"; do probe "$set" "$program" 0 | record "$set" startup "$program" "$round"; done
  done
  echo "Peak memory and idling, $set: 10 s of each program..." >&2
  for program in "${programs[@]}"; do probe "$set" "$program" 10 | record "$set" memory "$program" 1; done
done

# In the process: the program's start-up step by step (bench_startup_phases), the same without
# its icon entry (the widget set's own readying, every step for the first time in the process)
# and the direct window timing its own (reference_*_phases), alternated round by round.
export QT_QPA_PLATFORM=xcb
for set in "${sets[@]}"; do
  echo "Phases of the start-up in the process, $set: $rounds runs of the program (with and without its icon) and the direct window, alternated..." >&2
  run "$set" kvirlind-phases >/dev/null  # warm the caches
  run "$set" kvirlind-phases --without-icon >/dev/null
  run "$set" direct-phases >/dev/null
  for round in $(seq "$rounds"); do
    run "$set" kvirlind-phases | record "$set" phases kvirlind "$round"
    run "$set" kvirlind-phases --without-icon | record "$set" phases own "$round"
    run "$set" direct-phases | record "$set" phases direct "$round"
  done
done

echo "Clicks and the generator..." >&2
declare -A clicks=([qt]=2000 [win64]=500 [i686]=200)
for set in "${sets[@]}"; do
  QT_QPA_PLATFORM=offscreen run "$set" click "${clicks[$set]}" >"$work/clicks"
  for state in unticked ticked; do grep "^$state " "$work/clicks" | record "$set" click "$state" 1; done
done
for set in qt win64; do run "$set" generate 200000 | record "$set" generate generator 1; done

echo "Size of the 32-bit program file..." >&2
{
  printf 'program_bytes %s reference_bytes %s icon_bytes %s\n' "$(stat -c %s build/win32/kvirlind.exe)" \
    "$(stat -c %s build/win32/bench/reference_win32_window.exe)" "$(stat -c %s build/win32/icon/kvirlind.ico)"
} | record i686 size kvirlind 1
i686-w64-mingw32-objdump -h build/win32/kvirlind.exe >"$results/kvirlind.sections"
cp build/win32/kvirlind.map "$results/kvirlind.map"

{
  printf 'command\tbash bench/run.sh %s\n' "$rounds"
  printf 'rounds\t%s\n' "$rounds"
  printf 'date\t%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
  printf 'cores\t%s\n' "$(nproc)"
  printf 'processor\t%s\n' "$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
  printf 'system\t%s\n' "$(. /etc/os-release && echo "$PRETTY_NAME")"
  printf 'kernel\t%s\n' "$(uname -r)"
  printf 'qt\t%s\n' "$(pkg-config --modversion Qt6Core 2>/dev/null || echo 6)"
  printf 'wine\t%s\n' "$($wine --version 2>/dev/null || echo wine64)"
} >"$results/about.tsv"
echo "Raw figures in ${results#"$root/"}" >&2
python3 "$root/bench/report.py" "$results"
