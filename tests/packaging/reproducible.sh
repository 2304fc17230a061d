#!/usr/bin/env bash
# Reproducible builds: the same sources built a second time in another directory give the same
# Windows program, ZIP and installer, and the same Linux program and Debian package, byte for
# byte. The first builds are the ones already in build/win32 and build/linux (any configuration
# of the presets: whether tests are built does not change the program); the second copy of the
# sources is built here without tests, in a temporary directory.
# Usage: reproducible.sh [REPOSITORY]   (default: the repository holding this script)
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"
for tree in build/win32 build/linux; do
  [ -f "$tree/CMakeCache.txt" ] || { echo "FAIL: no first build in $root/$tree"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/second/kvirlind"

# The first builds take the commit's time from git; the copy has no history and is told it when
# it is configured. Either way CPack gets it from the build tree, not from this environment.
commit_time=$(git log -1 --format=%ct)
unset SOURCE_DATE_EPOCH

echo "Packages of the first builds"
(cd build/win32 && cmake --build . && cpack >/dev/null)
# What the Debian package holds: the program, the icon's images and the gzipped manual page and
# changelog (the rest is configured, not built).
linux_targets=(kvirlind kvirlind_icon_files kvirlind_linux_docs)
(cd build/linux && cmake --build . --target "${linux_targets[@]}" && cpack -G DEB >/dev/null)

echo "A second copy of the sources in $copy"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy"

# The second builds are independent of the first ones: when the compiler cache is used, they use
# a cache of their own (filled by earlier second builds only), so that nothing the first builds
# compiled can stand in for what the second copy compiles.
export CCACHE_DIR="${KVIRLIND_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kvirlind}/ccache-second-builds"

echo "Second builds, without tests"
(cd "$copy" && SOURCE_DATE_EPOCH=$commit_time cmake --preset win32 -DKVIRLIND_TESTS=OFF >/dev/null \
  && cmake --build --preset win32 >/dev/null && cd build/win32 && cpack >/dev/null)
(cd "$copy" && SOURCE_DATE_EPOCH=$commit_time cmake --preset linux -DKVIRLIND_TESTS=OFF >/dev/null \
  && cmake --build --preset linux --target "${linux_targets[@]}" >/dev/null && cd build/linux && cpack -G DEB >/dev/null)

failures=0
compared=0
compare() {  # compare RELATIVE_PATH: the file of the first build against the second one's
  local first="$root/$1" second="$copy/$1"
  if [ ! -f "$first" ] || [ ! -f "$second" ]; then
    echo "FAIL: $1 missing"; failures=$((failures + 1)); return
  fi
  if cmp -s "$first" "$second"; then
    echo "same: $1 ($(stat -c %s "$first") bytes)"
  else
    echo "FAIL: $1 differs: $(cmp "$first" "$second" 2>&1 | head -1)"; failures=$((failures + 1))
  fi
  compared=$((compared + 1))
}
compare build/win32/kvirlind.exe
compare build/linux/kvirlind
for package in build/win32/packages/*.zip build/win32/packages/*.exe build/linux/packages/*.deb; do
  compare "$package"
done
# Whichever order the file system lists the files in, the ZIP lists them by name.
for zip in build/win32/packages/*.zip; do
  entries=$(cmake -E tar tf "$zip")
  if [ -z "$entries" ] || [ "$entries" != "$(LC_ALL=C sort <<<"$entries")" ]; then
    echo "FAIL: $zip lists its entries out of order: ${entries//$'\n'/ }"; failures=$((failures + 1))
  fi
done
[ "$compared" -ge 5 ] || { echo "FAIL: only $compared files compared"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "ok: $compared files the same"
