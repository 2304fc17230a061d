#!/usr/bin/env bash
# Sets up what is missing, builds every preset and runs every test: the Linux build (Qt 6, with
# its own Xvfb for the real program), the same under AddressSanitizer and UndefinedBehavior-
# Sanitizer, a bounded run of the fuzz targets (tests/fuzz/run.sh), and the Windows programs,
# each on an Xvfb display with a fresh Wine prefix: the 64-bit build under wine64, and the shipped
# 32-bit program, its installer and the 32-bit test programs in the project's 32-bit runtime
# (tools/win32-run.sh; KVIRLIND_SKIP_WIN32_RUNTIME=1 skips that part by hand, with a warning).
# The packages of the 32-bit Windows and the Linux builds are made twice, from copies of the
# sources in fresh folders, and must be the same files (the CTest test packages_reproducible).
set -euo pipefail
# Window titles and texts are Cyrillic: tools that read them need a UTF-8 locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
root=$PWD
# Each step's name and time, printed as a table at the end, and so far when a step fails.
step_names=() step_seconds=() step_started=$SECONDS lane_steps=()
step() {
  step_end
  step_names+=("$*")
  step_started=$SECONDS
  echo; echo "=== $* ($(date +%T))"
}
step_end() { [ ${#step_names[@]} -gt ${#step_seconds[@]} ] && step_seconds+=($((SECONDS - step_started))); return 0; }
step_table() {
  local i
  step_end
  echo; echo "Step times (m:ss):"
  for i in "${!step_seconds[@]}"; do
    printf '%6s  %s\n' "$((step_seconds[i] / 60)):$(printf %02d $((step_seconds[i] % 60)))" "${step_names[i]}"
  done
  for i in "${lane_steps[@]}"; do
    read -r seconds name <<<"$i"
    printf '%6s  %s\n' "$((seconds / 60)):$(printf %02d $((seconds % 60)))" "(Windows lane) $name"
  done
  printf '%6s  %s\n' "$((SECONDS / 60)):$(printf %02d $((SECONDS % 60)))" "in all, set-up included"
}
trap step_table EXIT

step "Set-up: what is missing is installed"
bash tools/setup.sh --test

step "The sources follow .clang-format"
bash tools/format.sh --check

step "Every shell script passes shellcheck (settings in .shellcheckrc)"
mapfile -t scripts < <(git ls-files '*.sh' 2>/dev/null || find . -name '*.sh' -not -path './build/*')
shellcheck -x "${scripts[@]}"

step "Windows builds"
cmake --preset win32 >/dev/null
cmake --build --preset win32
cmake --preset win64 >/dev/null
cmake --build --preset win64
if [ "${KVIRLIND_SKIP_WIN32_RUNTIME:-}" != 1 ]; then
  cmake --preset win32-tests >/dev/null
  cmake --build --preset win32-tests
fi

# The Windows tests run beside the Linux steps, in a lane of their own: most of their time goes
# to waiting for Wine, its displays and its programs, which the Linux steps fill. Within the lane,
# the 64-bit suite and the 32-bit suite (then the emulator's run) go side by side, three tests of
# each at a time, each test with a display and a prefix of its own. The lane's output goes to a log, printed when the Linux
# steps are done (or when one fails); KVIRLIND_TEST_LANES=1 runs the lane after the Linux steps
# instead.
lane_dir=$(mktemp -d)
# One chain of the lane's steps: its output to its own log, its steps' times to its own file.
lane_chain() {
  chain_name=$1  # global: the trap runs after this function has returned
  shift
  step_names=() step_seconds=()
  # shellcheck disable=SC2317  # run by the trap
  chain_done() {
    step_end
    for i in "${!step_seconds[@]}"; do echo "${step_seconds[i]} ${step_names[i]}"; done >"$lane_dir/steps.$chain_name"
  }
  trap chain_done EXIT
  "$@"
}
wine64_chain() {
  step "Windows tests under wine64"
  bash tools/windows-tests.sh win64 tools/win64-run.sh
}
win32_chain() {
  # Which way 32-bit code runs here (natively or emulated), said in the step's name; a broken
  # runtime stops here with one line, before any test.
  local branch
  branch=$(tools/win32-run.sh --branch)
  step "The shipped 32-bit program and the 32-bit test programs in the 32-bit Windows runtime, $branch"
  bash tools/win32-runtime.sh --check
  bash tools/windows-tests.sh win32-tests tools/win32-run.sh
  if [ "$branch" != "$(KVIRLIND_WIN32_EMULATOR=qemu tools/win32-run.sh --branch)" ]; then
    # The kernel runs i386 code: the emulator, which machines of the other kind need, gets one
    # run of the shipped program too (its window, a ticked click read back, exit code 0).
    step "The shipped 32-bit program once through the emulator (KVIRLIND_WIN32_EMULATOR=qemu)"
    KVIRLIND_WIN32_EMULATOR=qemu bash tools/win32-runtime.sh --check
    KVIRLIND_WIN32_EMULATOR=qemu KVIRLIND_WINDOWS_SESSIONS=1 \
      bash tools/windows-tests.sh win32-tests tools/win32-run.sh -R '^program_x11$'
  fi
}
windows_lane() {
  local chains=(wine64) status=0 chain
  export KVIRLIND_WINDOWS_SESSIONS=${KVIRLIND_WINDOWS_SESSIONS:-3}
  (lane_chain wine64 wine64_chain) >"$lane_dir/log.wine64" 2>&1 &
  local pids=($!)
  if [ "${KVIRLIND_SKIP_WIN32_RUNTIME:-}" != 1 ]; then
    (lane_chain win32 win32_chain) >"$lane_dir/log.win32" 2>&1 &
    pids+=($!)
    chains+=(win32)
  fi
  for i in "${!pids[@]}"; do
    wait "${pids[i]}" || { echo "FAILED: the Windows lane's ${chains[i]} chain"; status=1; }
  done
  for chain in "${chains[@]}"; do
    cat "$lane_dir/log.$chain"
    [ -f "$lane_dir/steps.$chain" ] && cat "$lane_dir/steps.$chain" >>"$lane_dir/steps"
  done
  return "$status"
}
lane_pid=""
# Ends the lane (its own process group, with the displays and Wine servers it started) when the
# Linux steps fail, and shows what it printed so far.
stop_lane() {
  [ -n "$lane_pid" ] || return 0
  kill -TERM -- "-$lane_pid" 2>/dev/null || true
  wait "$lane_pid" 2>/dev/null || true
  echo; echo "=== The Windows lane, stopped: its output so far"
  cat "$lane_dir"/log*
  lane_pid=""
}
trap 'stop_lane; step_table; rm -rf "$lane_dir"' EXIT
start_lane() {
  set -m
  (trap - EXIT; windows_lane) >"$lane_dir/log" 2>&1 &
  lane_pid=$!
  set +m
  echo "(The Windows tests run beside the next steps; their output follows them.)"
}
[ "${KVIRLIND_TEST_LANES:-2}" = 1 ] || start_lane

step "Linux build and tests"
cmake --preset linux -DKVIRLIND_TESTS=ON \
  -DKVIRLIND_WINDOWS_PROGRAMS="$root/build/win32/kvirlind.exe;$root/build/win64/kvirlind.exe" >/dev/null
cmake --build --preset linux
ctest --preset linux

# The linux test preset leaves this test out: it runs here, once.
step "Packages of the 32-bit Windows and the Linux builds, built twice in fresh folders and compared"
ctest --preset linux-reproducible

step "Linux build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan

step "Fuzzing the component layer's readers (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# 20 seconds a target, two at a time, keeps the whole test command within its time; by hand,
# run longer.
bash tests/fuzz/run.sh -b build/fuzz -t 20 -j 2

if [ -n "$lane_pid" ]; then
  step "Waiting for the Windows lane"
  lane_status=0
  wait "$lane_pid" || lane_status=$?
  lane_pid=""
  echo; cat "$lane_dir/log"
  [ "$lane_status" = 0 ] || { echo "FAILED: the Windows lane (exit code $lane_status)"; exit 1; }
else
  (windows_lane)
fi
lane_steps=()
[ -f "$lane_dir/steps" ] && mapfile -t lane_steps <"$lane_dir/steps"

step "All tests passed"
trap - EXIT
step_table
rm -rf "$lane_dir"
if [ "${KVIRLIND_SKIP_WIN32_RUNTIME:-}" = 1 ]; then
  echo "WARNING: KVIRLIND_SKIP_WIN32_RUNTIME=1: the shipped 32-bit program and the 32-bit tests did NOT run"
fi
