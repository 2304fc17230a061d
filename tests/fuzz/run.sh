#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a bounded time each, over a fresh copy of each one's
# seed corpus (tests/fuzz/corpus/<target>; the icon target first reads the built kvirlind.ico). A target
# stops at its first crash, leak, timeout or sanitizer report; its input is kept and the command
# that reproduces it printed, and the script fails once every target has run.
# Usage: tests/fuzz/run.sh [-b build dir] [-t seconds per target] [-s seed] [-j targets at once] [target...]
#   defaults: build/fuzz, 35 seconds, seed 1 (a fixed seed, so that a run is repeatable; 0 lets
#   libFuzzer choose one), one target at a time, every target.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/fuzz
seconds=35
seed=1
jobs=1
while getopts "b:t:s:j:" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    t) seconds=$OPTARG ;;
    s) seed=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '6,8s/^# //p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_form_stream fuzz_form_load fuzz_icon fuzz_resource_list fuzz_form_text)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt on its offscreen platform: no display needed. Leaks of system libraries that Qt loads are
# suppressed (tests/lsan.supp), none of ours.
mkdir -m 700 "$work/xdg"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/xdg"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

# Fuzzes one target; what it says goes to $work/<target>.out, and its status is its verdict.
fuzz_one() {
  local target=$1 bin corpus replay findings log start status input size limits
  bin=$build/tests/fuzz/$target
  [ -x "$bin" ] || { echo "FAILED: $bin is not built (cmake --build --preset fuzz)"; return 1; }
  corpus=$work/corpus/$target
  mkdir -p "$corpus"
  cp -r "$root/tests/fuzz/corpus/$target/." "$corpus/"
  # The program's own icon is read once as it is, not mutated: at about 100 KB it would slow every run.
  replay=()
  [ "$target" = fuzz_icon ] && replay=("$build/icon/kvirlind.ico")
  # Inputs that fail are kept beside the build, out of the temporary folder.
  findings=$build/fuzz-findings/$target
  mkdir -p "$findings"
  log=$work/$target.log
  start=$SECONDS
  limits=(-timeout=10 -rss_limit_mb=2048)
  if { [ ${#replay[@]} -eq 0 ] || "$bin" "${limits[@]}" "${replay[@]}" >"$log" 2>&1; } &&
     "$bin" "${limits[@]}" -max_total_time="$seconds" -seed="$seed" -artifact_prefix="$findings/" \
       "$corpus" >>"$log" 2>&1; then
    echo "$target: $(grep -E '^#[0-9]+' "$log" | tail -1 | sed -E 's/^#([0-9]+)[[:space:]]+[A-Z]+[[:space:]]+/\1 runs, /') ($((SECONDS - start)) s)"
  else
    status=$?
    echo "FAILED: $target found a problem (exit code $status); its report:"
    grep -vE '^#[0-9]|NEW_FUNC' "$log" | tail -n 80
    # The input libFuzzer wrote out, else the file it was reading.
    input=$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log" | tail -1)
    [ -n "$input" ] || input=$(sed -nE 's/^Running: (.*)$/\1/p' "$log" | tail -1)
    if [ -n "$input" ]; then
      echo
      size=$(wc -c <"$input")
      echo "The input: $input ($size bytes$([ "$size" -le 512 ] || echo ", the first 64 shown")):"
      head -c "$([ "$size" -le 512 ] && echo 512 || echo 64)" "$input" | od -An -tx1 | tr -d ' \n'
      echo
      echo "Reproduce it with:"
      echo "  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=$LSAN_OPTIONS${ASAN_SYMBOLIZER_PATH:+ ASAN_SYMBOLIZER_PATH=$ASAN_SYMBOLIZER_PATH} $bin $input"
    fi
    return 1
  fi
}

# The targets, $jobs at a time, each printing what it found when it is done.
failed=()
running=()
finish_one() {
  local target=${running[0]}
  running=("${running[@]:1}")
  wait "${pids[$target]}" || failed+=("$target")
  cat "$work/$target.out"
}
declare -A pids
for target in "${targets[@]}"; do
  [ ${#running[@]} -lt "$jobs" ] || finish_one
  fuzz_one "$target" >"$work/$target.out" 2>&1 &
  pids[$target]=$!
  running+=("$target")
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: findings in ${failed[*]}"
  exit 1
fi
