#!/usr/bin/env bash
# shellcheck disable=SC2034,SC2154  # figures are stored and read back by name (${!name})
# The benchmarks, side by side with references measured in the same run: start-up, peak memory
# and idling of the program against the same window written directly with the widget set and an
# empty window of the same size (Qt on a private Xvfb display; Win32 on it twice: the x86_64
# builds under wine64 and the shipped i686 program against i686 references in the 32-bit runtime
# of tools/win32-run.sh), where the start-up goes in the process and its building and showing of
# the window against the direct window's, one click against the same click written directly, the
# generator against the random bytes it reads, and the 32-bit program file's size.
# Prints one markdown table and writes it, with the machine, the date and the command, to
# docs/PERFORMANCE.md.
#
#   bash bench/run.sh [rounds: start-ups and in-process runs per program and widget set, default 15]
#
# Needs what `bash tools/setup.sh --test` installs and the 32-bit runtime (tools/win32-runtime.sh).
# Takes over ten minutes on two cores with the default rounds (a 3-round run took 6 minutes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
case $runs in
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

declare -A command
command[qt,kvirlind]="build/linux/kvirlind"
command[qt,direct]="build/linux/bench/reference_qt_window"
command[qt,empty]="build/linux/bench/reference_qt_empty"
command[win64,kvirlind]="$wine build/win64/kvirlind.exe"
command[win64,direct]="$wine build/win64/bench/reference_win32_window.exe"
command[win64,empty]="$wine build/win64/bench/reference_win32_empty.exe"
command[i686,kvirlind]="$wine32 build/win32/kvirlind.exe"
command[i686,direct]="$wine32 build/win32/bench/reference_win32_window.exe"
command[i686,empty]="$wine32 build/win32/bench/reference_win32_empty.exe"
programs=(kvirlind direct empty)
declare -A label=([qt]="qt" [win64]="win32, x86_64 under wine64" [i686]="win32, the shipped i686 program in the 32-bit runtime")

# probe <set> <program> <idle seconds>: one start of the program; the probe's line of counts.
probe() {
  local runner=()
  [ "$1" != i686 ] || runner=(in32)
  # shellcheck disable=SC2086  # the command is the loader and the program
  "${runner[@]}" "$window_probe" "$title" "$3" ${command[$1,$2]}
}

# Field <name> of a probe line.
field() { awk -v name="$1" '{for (i = 1; i < NF; i++) if ($i == name) print $(i + 1)}'; }

# median, first and third quartile of the numbers on standard input.
quartiles() {
  sort -n | awk '{a[NR] = $1} END {printf "%s %s %s\n", a[int((NR + 1) / 2)], a[int((NR + 3) / 4)], a[int((3 * NR + 3) / 4)]}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN {print (a <= b) ? "yes" : "**no**"}'; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }

for set in qt win64 i686; do
  echo "Start-up, $set: $runs runs of each program, alternated..." >&2
  for program in "${programs[@]}"; do probe "$set" "$program" 0 >/dev/null; done  # warm the caches
  for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do
      probe "$set" "$program" 0 | field startup_us >>"$work/$set-$program-startup"
    done
  done
  for program in "${programs[@]}"; do
    read -r median low high < <(quartiles <"$work/$set-$program-startup")
    declare "start_$program=$median" "start_${program}_$set=$median" "spread_$program=$(awk -v l="$low" -v h="$high" -v m="$median" \
      'BEGIN {printf "%.0f%%", 100 * (h - l) / m}')"
  done
  # The ratio of each round (the programs of a round ran one after the other), its median and
  # quartiles.
  read -r r r_low r_high < <(paste "$work/$set-kvirlind-startup" "$work/$set-direct-startup" |
    awk '{printf "%.3f\n", $1 / $2}' | quartiles)
  row "Start-up to the mapped window, ${label[$set]} (median of $runs rounds; interquartile spread of the start-ups $spread_kvirlind, direct $spread_direct, empty $spread_empty)" \
    "Kvirlind / direct window, median of the rounds' ratios: **$(ratio "$r" 1)** (quartiles $(ratio "$r_low" 1) to $(ratio "$r_high" 1)); ratios of the medians: Kvirlind / direct $(ratio "$start_kvirlind" "$start_direct"), Kvirlind / empty $(ratio "$start_kvirlind" "$start_empty"), direct / empty $(ratio "$start_direct" "$start_empty")" \
    "medians $((start_kvirlind / 1000)) / $((start_direct / 1000)) / $((start_empty / 1000)) ms" \
    "<= 1.05 × direct" "$(at_most "$(ratio "$r" 1)" 1.05)"

  echo "Peak memory and idling, $set: 10 s of each program..." >&2
  for program in "${programs[@]}"; do
    line=$(probe "$set" "$program" 10)
    declare "rss_$program=$(field peak_rss_kib <<<"$line")" "ticks_$program=$(field idle_cpu_ticks <<<"$line")" \
      "switches_$program=$(field idle_switches <<<"$line")"
  done
  r=$(ratio "$rss_kvirlind" "$rss_direct")
  row "Peak resident memory, ${label[$set]}" \
    "Kvirlind / direct window: **$r**; Kvirlind / empty window: $(ratio "$rss_kvirlind" "$rss_empty")" \
    "$rss_kvirlind / $rss_direct / $rss_empty KiB" "<= 1.05 × direct" "$(at_most "$r" 1.05)"
  row "Idle 10 s after start-up, ${label[$set]}: processor time (clock ticks) and context switches" \
    "Kvirlind $ticks_kvirlind ticks, $switches_kvirlind switches; direct window $ticks_direct, $switches_direct; empty window $ticks_empty, $switches_empty" \
    "counts" "as the direct window (to one tick and the switches to 10 %)" \
    "$(awk -v k="$switches_kvirlind" -v d="$switches_direct" -v kt="$ticks_kvirlind" -v dt="$ticks_direct" 'BEGIN {print (kt <= dt + 1 && k <= d * 1.1 + 2) ? "yes" : "**no**"}')"
done

# In the process: the program's start-up step by step (bench_startup_phases) and the direct
# window timing its own building and showing (reference_*_phases), alternated round by round.
command[qt,kvirlind-phases]="build/linux/bench/bench_startup_phases"
command[qt,direct-phases]="build/linux/bench/reference_qt_phases"
command[win64,kvirlind-phases]="$wine build/win64/bench/bench_startup_phases.exe"
command[win64,direct-phases]="$wine build/win64/bench/reference_win32_phases.exe"
command[i686,kvirlind-phases]="$wine32 build/win32/bench/bench_startup_phases.exe"
command[i686,direct-phases]="$wine32 build/win32/bench/reference_win32_phases.exe"
# The widget set's own readying: the program's readying with no icon entry registered.
for set in qt win64 i686; do command[$set,own-phases]="${command[$set,kvirlind-phases]} --without-icon"; done

# The targets of the phases: building and showing the window as fast as the direct window, to a
# tenth; readying's steps are shown to see where it goes.
declare -A target=([build]="<= 1.10 × direct" [show]="<= 1.10 × direct" [ready]="" [own]="" [icon]="")
# What the direct window's readying and its icon step are, by widget set.
declare -A ready_what icon_what build_what
ready_what[qt]="the application object, the icon read and set"
build_what[qt]="window, which shows the application's icon, and its controls with their texts and places"
icon_what[qt]="the icon file read by Qt's reader and set as the application's icon"
for set in win64 i686; do
  ready_what[$set]="common controls, the two window classes, the application window and its icons, the message font"
  icon_what[$set]="the program file's icon group loaded at both sizes and set on the application window"
  build_what[$set]="window, given the application window's icons, and its controls with their texts and places"
done

# in_process <set> <program>: the line of one run of the program's in-process timing.
in_process() {
  local runner=()
  [ "$1" != i686 ] || runner=(in32)
  # shellcheck disable=SC2086  # the command is the loader and the program
  QT_QPA_PLATFORM=xcb "${runner[@]}" ${command[$1,$2-phases]} | tr -d '\r'
}

# ms <microseconds>: in milliseconds to a tenth.
ms() { awk -v u="$1" 'BEGIN {printf "%.1f", u / 1000}'; }

for set in qt win64 i686; do
  echo "Phases of the start-up in the process, $set: $runs runs of the program (with and without its icon) and the direct window, alternated..." >&2
  for program in kvirlind own direct; do in_process "$set" "$program" >/dev/null; done  # warm the caches
  for _ in $(seq "$runs"); do
    line=$(in_process "$set" kvirlind)
    echo "$line" >>"$work/$set-phases"
    field create_form_us <<<"$line" >>"$work/$set-kvirlind-build"
    field show_us <<<"$line" >>"$work/$set-kvirlind-show"
    field ready_us <<<"$line" >>"$work/$set-kvirlind-ready"
    # Readying's steps: the icon's (decoded and set, each repeated) and the widget set's own,
    # readying in a process of its own with no icon to decode and set: readying less the repeated
    # icon steps would count the first run's extra cost of the icon as the widget set's own.
    awk -v d="$(field icon_decode_us <<<"$line")" -v s="$(field icon_set_us <<<"$line")" 'BEGIN {print d + s}' \
      >>"$work/$set-kvirlind-icon"
    field total_us <<<"$line" >>"$work/$set-kvirlind-total"
    in_process "$set" own | field ready_us >>"$work/$set-kvirlind-own"
    line=$(in_process "$set" direct)
    awk -v r="$(field ready_us <<<"$line")" -v b="$(field build_us <<<"$line")" -v s="$(field show_us <<<"$line")" \
      'BEGIN {print r + b + s}' >>"$work/$set-direct-total"
    field build_us <<<"$line" >>"$work/$set-direct-build"
    field show_us <<<"$line" >>"$work/$set-direct-show"
    field ready_us <<<"$line" >>"$work/$set-direct-ready"
    field icon_us <<<"$line" >>"$work/$set-direct-icon"
    awk -v r="$(field ready_us <<<"$line")" -v i="$(field icon_us <<<"$line")" 'BEGIN {print r - i}' \
      >>"$work/$set-direct-own"
  done
  # The shares of the median run by its whole, so that one slow start does not decide them.
  line=$(sort -n -k2 "$work/$set-phases" | sed -n "$(((runs + 1) / 2))p")
  starts=start_kvirlind_$set
  row "Where the start-up in the process goes, ${label[$set]} (median of $runs)" \
    "in the process / the start-up measured from outside: $(ratio "$(field total_us <<<"$line")" "${!starts}"); shares of it: registering the icon entry $(field register <<<"$line") %, readying the widget set $(field initialize <<<"$line") % (of which decoding the icon $(field icon_decode <<<"$line") %), building the window from its definition $(field create_form <<<"$line") %, showing it $(field show <<<"$line") %" \
    "shares" "" ""
  # Building and showing against the direct window's: the ratio of each round, its median and
  # quartiles.
  for phase in ready own icon build show; do
    read -r r r_low r_high < <(paste "$work/$set-kvirlind-$phase" "$work/$set-direct-$phase" |
      awk '{printf "%.3f\n", $1 / $2}' | quartiles)
    read -r kvirlind_median _ < <(quartiles <"$work/$set-kvirlind-$phase")
    read -r direct_median _ < <(quartiles <"$work/$set-direct-$phase")
    case $phase in
      ready) what="Readying the widget set in the process, ${label[$set]}: the program's \`Application->Initialize()\` / the direct window's readying (${ready_what[$set]})" ;;
      own) what="Of it, the widget set's own readying, ${label[$set]}: the program's with no icon entry registered (a process of its own) / the direct window's, less its icon" ;;
      icon) what="Of it, the application icon, ${label[$set]}: the program's, decoding the icon from the resource list and setting it (each timed alone, repeated) / the direct window's, ${icon_what[$set]}" ;;
      build) what="Building the main window in the process, ${label[$set]}: the program's \`Application->CreateForm(Form1)\` / the direct window's ${build_what[$set]}" ;;
      show) what="Showing it in the process, ${label[$set]}: the program's \`Form1->Show()\` / the direct window's showing, first focus and update" ;;
    esac
    row "$what (median of $runs rounds)" \
      "Kvirlind / direct window, median of the rounds' ratios: **$(ratio "$r" 1)** (quartiles $(ratio "$r_low" 1) to $(ratio "$r_high" 1)); ratio of the medians $(ratio "$kvirlind_median" "$direct_median")" \
      "medians $(ms "$kvirlind_median") / $(ms "$direct_median") ms" "${target[$phase]}" \
      "$([ -z "${target[$phase]}" ] || at_most "$(ratio "$r" 1)" 1.10)"
  done
done

# The two measures side by side: the program's extra time over the direct window's, from outside
# (each round's difference of the start-ups to the mapped window) and in the process (each
# round's difference of the whole in-process start-ups: the program's from its main function,
# the direct window's readying, building and showing). What the outside adds to both (starting
# the process, loading the libraries, mapping the window) is the same for both and drops out of
# the difference. Both are medians of noisy rounds, and each has its own noise: they agree when
# their difference is within twice its standard error, each median's standard error estimated
# from its rounds' interquartile range as for a normal spread (1.2533 σ / √n, σ = IQR / 1.349).
# (Asking the in-process median to lie within the outside quartiles, as this row did before,
# counted the outside noise alone.)
for set in qt win64 i686; do
  read -r outside outside_low outside_high < <(paste "$work/$set-kvirlind-startup" "$work/$set-direct-startup" |
    awk '{printf "%.0f\n", $1 - $2}' | quartiles)
  read -r inside inside_low inside_high < <(paste "$work/$set-kvirlind-total" "$work/$set-direct-total" |
    awk '{printf "%.0f\n", $1 - $2}' | quartiles)
  read -r gap bound agree < <(awk -v o="$outside" -v ol="$outside_low" -v oh="$outside_high" -v i="$inside" \
    -v il="$inside_low" -v ih="$inside_high" -v n="$runs" 'BEGIN {
      k = 1.2533 / 1.349 / sqrt(n); so = k * (oh - ol); si = k * (ih - il)
      gap = i - o; bound = 2 * sqrt(so * so + si * si)
      printf "%.0f %.0f %s\n", gap, bound, (gap <= bound && -gap <= bound) ? "yes" : "**no**"}')
  row "The program's extra start-up time over the direct window's, ${label[$set]}: from outside and in the process (median of $runs rounds' differences)" \
    "outside **$(ms "$outside") ms** (quartiles $(ms "$outside_low") to $(ms "$outside_high")); in the process **$(ms "$inside") ms** (quartiles $(ms "$inside_low") to $(ms "$inside_high")); the two differ by $(ms "$gap") ms, twice the standard error of that difference is $(ms "$bound") ms" \
    "ms" "the two medians within twice the standard error of their difference" "$agree"
done

echo "Clicks and the generator..." >&2
clicks_qt=$(QT_QPA_PLATFORM=offscreen build/linux/bench/bench_click 2000)
clicks_win64=$($wine build/win64/bench/bench_click.exe 500 | tr -d '\r')
clicks_i686=$(in32 "$wine32" build/win32/bench/bench_click.exe 200 | tr -d '\r')
for set in qt win64 i686; do
  lines=clicks_$set
  for state in unticked ticked; do
    line=$(grep "^$state " <<<"${!lines}")
    r=$(field per_direct <<<"$line")
    copy=""
    [ "$state" = unticked ] ||
      copy="; the clipboard call alone / the direct clipboard calls alone: $(field copy_per_direct <<<"$line") ($(field copy_us <<<"$line") / $(field direct_copy_us <<<"$line") µs)"
    row "One Button1Click, box $state, ${label[$set]} (in the process, mean of $(field clicks <<<"$line"))" \
      "click / the same click written directly: **$r**$copy; click / the generator alone: $(field per_generator <<<"$line")" \
      "$(field click_us <<<"$line") / $(field direct_us <<<"$line") µs a click" \
      "$([ "$state" = ticked ] && echo "<= 1.2 × direct" || echo "")" \
      "$([ "$state" = ticked ] && at_most "$r" 1.2 || echo "")"
  done
done
generate_qt=$(build/linux/bench/bench_generate 200000)
generate_win64=$($wine build/win64/bench/bench_generate.exe 200000 | tr -d '\r')
for set in qt win64; do
  lines=generate_$set
  line=${!lines}
  r=$(field generate_per_read <<<"$line")
  row "Generator, $([ $set = qt ] && echo Linux getrandom || echo Windows BCryptGenRandom under wine64): $(field passwords <<<"$line") passwords, $(field words <<<"$line") words" \
    "passwords / reading the same words one request each: **$r**; one request per word / requests of 64 words: $(field per_word_per_block <<<"$line")" \
    "ratio" "<= 2" "$(at_most "$r" 2)"
done

echo "Size of the 32-bit program file..." >&2
exe=build/win32/kvirlind.exe
map=build/win32/kvirlind.map
size=$(stat -c %s "$exe")
reference_size=$(stat -c %s build/win32/bench/reference_win32_window.exe)
icon=$(stat -c %s build/win32/icon/kvirlind.ico)
# Section sizes of the file, and the bytes of code, read-only data and unwind tables that the
# map file puts down to our own objects and to the runtime's libraries.
section() { echo $((16#$(i686-w64-mingw32-objdump -h "$exe" | awk -v name="$1" '$2 == substr(name, 1, 8) {print $3}'))); }
origin() {
  awk -v want="$1" '
    function hex(s,   n, i) {
      s = tolower(substr(s, 3)); n = 0
      for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return n
    }
    /^\.[a-z_]+ / {section = $1}
    /^ [^ ]* *0x[0-9a-f]+ +0x[0-9a-f]+ / && !/\*fill\*/ && (section == ".text" || section == ".rdata" || section == ".eh_frame") {
      file = $NF; size = hex($(NF - 1))
      origin = file ~ /\/usr\/lib\/gcc\/|\/usr\/i686-w64-mingw32\/|\/lib\/\.\.\/lib\// ? "runtime" : \
               file ~ /main_icon\.cpp\.obj\)?$/ ? "icon" : "own"
      if (origin == want) total[section] += size
    }
    END {printf "%d %d %d\n", total[".text"], total[".rdata"], total[".eh_frame"]}' "$map"
}
read -r own_text own_rdata own_unwind < <(origin own)
read -r rt_text rt_rdata rt_unwind < <(origin runtime)
# The icon library's one object holds the icon file's pieces and nothing else.
read -r icon_text icon_rdata icon_unwind < <(origin icon)
rsrc=$(section .rsrc)
row "Stripped 32-bit program file (icon of $icon bytes stored twice)" \
  "Kvirlind / the directly written Win32 window with the same icon and flags: $(ratio "$size" "$reference_size")" \
  "$size bytes ($(ratio "$size" 1024) KiB)" "<= 360 KiB" "$(at_most "$size" 368640)"
row "— of which code (.text): ours / runtime libraries" "$((own_text + icon_text)) / $rt_text bytes" "counts" "" ""
row "— read-only data (.rdata): ours / the icon in the resource list (identical pieces merged) / runtime" \
  "$own_rdata / $icon_rdata / $rt_rdata bytes" "counts" "" ""
row "— unwind tables (.eh_frame): ours / runtime" "$((own_unwind + icon_unwind)) / $rt_unwind bytes" "counts" "" ""
row "— resources (.rsrc): the icon's images and group, the manifest and the directory" "$rsrc bytes" "counts" "" ""
row "— imports, relocations, data, headers and alignment" \
  "$((size - $(section .text) - $(section .rdata) - $(section .eh_frame) - rsrc)) bytes" "counts" "" ""
without_icon=$((size - icon_rdata - rsrc))
row "Room for the icon under 360 KiB: (360 KiB − the file without either icon copy) / 2" \
  "$(( (368640 - without_icon) / 2 )) bytes a copy, against today's $icon" "count" "" ""

table=$(
  echo "| Measure | Figures | Measured | Target | Met |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
)
echo "$table"
{
  echo "# Performance"
  echo
  echo "Measured by \`bash bench/run.sh $runs\` on $(date -u '+%Y-%m-%d %H:%M UTC'), on $(nproc) cores of" \
    "\"$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)\", $(. /etc/os-release && echo "$PRETTY_NAME")," \
    "Linux $(uname -r); Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6) on Xvfb," \
    "$($wine --version 2>/dev/null || echo wine64) on Xvfb; every figure against references of the same run."
  echo
  echo "$table"
  echo
  cat "$root/bench/NOTES.md"
} >"$root/docs/PERFORMANCE.md"
echo "Written to docs/PERFORMANCE.md" >&2
