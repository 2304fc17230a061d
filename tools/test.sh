#!/usr/bin/env bash
# Sets up what is missing, builds every preset and runs every test: the Linux build (Qt 6, with
# its own Xvfb for the real program), the same under AddressSanitizer and UndefinedBehavior-
# Sanitizer, a bounded run of the fuzz targets (tests/fuzz/run.sh), and the Windows programs,
# each on an Xvfb display with a fresh Wine prefix: the 64-bit build under wine64, and the shipped
# 32-bit program, its installer and the 32-bit test programs in the project's 32-bit runtime
# (tools/win32-run.sh; KVIRLIND_SKIP_WIN32_RUNTIME=1 skips that part by hand, with a warning).
# The packages of the 32-bit Windows and the Linux builds are made, and a second build of the
# same sources must give the same files.
set -euo pipefail
# Window titles and texts are Cyrillic: tools that read them need a UTF-8 locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
root=$PWD
# Each step's name and time, printed as a table at the end, and so far when a step fails.
step_names=() step_seconds=() step_started=$SECONDS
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

step "Linux build and tests"
cmake --preset linux -DKVIRLIND_TESTS=ON \
  -DKVIRLIND_WINDOWS_PROGRAMS="$root/build/win32/kvirlind.exe;$root/build/win64/kvirlind.exe" >/dev/null
cmake --build --preset linux
ctest --preset linux

step "Packages of the 32-bit Windows and the Linux builds, built a second time and compared"
bash tests/packaging/reproducible.sh

step "Linux build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan

step "Fuzzing the component layer's readers (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# 20 seconds a target keeps the whole test command within its time; by hand, run longer.
bash tests/fuzz/run.sh -b build/fuzz -t 20

step "Windows tests under wine64"
bash tools/windows-tests.sh win64 tools/win64-run.sh

if [ "${KVIRLIND_SKIP_WIN32_RUNTIME:-}" = 1 ]; then
  skipped_win32=1
else
  step "The shipped 32-bit program and the 32-bit test programs in the 32-bit Windows runtime"
  cmake --preset win32-tests >/dev/null
  cmake --build --preset win32-tests
  bash tools/windows-tests.sh win32-tests tools/win32-run.sh
fi

step "All tests passed"
trap - EXIT
step_table
if [ -n "${skipped_win32:-}" ]; then
  echo "WARNING: KVIRLIND_SKIP_WIN32_RUNTIME=1: the shipped 32-bit program and the 32-bit tests did NOT run"
fi
