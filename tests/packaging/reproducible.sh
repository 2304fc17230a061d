#!/usr/bin/env bash
# Reproducible builds: the sources built twice, in two fresh folders at different paths, give the
# same Windows program, ZIP and installer, and the same Linux program and Debian package, byte for
# byte. Each build is the win32 or the linux preset without tests, configured anew in its own copy
# of the sources (the tracked files and the untracked ones git does not ignore, as they are now),
# so that no file of an earlier build gets in. The CTest test `packages_reproducible` runs it
# (label `reproducible`, `ctest --preset linux-reproducible`); tools/release.sh keeps the packages.
# Usage: reproducible.sh [--keep DIR] [REPOSITORY]   (default: the repository holding this script)
#   --keep DIR   once both builds agree, copies the first build's packages into DIR
set -euo pipefail
keep=""
if [ "${1:-}" = --keep ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [--keep DIR] [REPOSITORY]" >&2; exit 2; }
  keep=$2
  shift 2
fi
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The copies have no history: both are told the commit's time, which every time stamp in the
# packages must be (cmake/reproducible.cmake, cmake/package_run.cmake). Nothing of this
# environment's own SOURCE_DATE_EPOCH reaches CPack.
commit_time=$(git log -1 --format=%ct)
unset SOURCE_DATE_EPOCH

# What the Debian package holds: the program, the icon's images and the gzipped manual page and
# changelog (the rest is configured, not built).
linux_targets=(kvirlind kvirlind_icon_files kvirlind_linux_docs)
# Both copies of the sources are taken now, so that a file edited while the first one builds
# goes into neither.
first="$work/first/kvirlind"
second="$work/second/kvirlind-again"
mkdir -p "$first" "$second"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf "$work/sources.tar"
tar -xf "$work/sources.tar" -C "$first"
tar -xf "$work/sources.tar" -C "$second"
rm "$work/sources.tar"
# build COPY: the Windows and Linux packages of the sources in COPY, built there.
build() {
  local copy=$1
  echo "Building in $copy without tests"
  (cd "$copy" && SOURCE_DATE_EPOCH=$commit_time cmake --preset win32 -DKVIRLIND_TESTS=OFF >/dev/null \
    && cmake --build --preset win32 >/dev/null && cd build/win32 && cpack >/dev/null)
  (cd "$copy" && SOURCE_DATE_EPOCH=$commit_time cmake --preset linux -DKVIRLIND_TESTS=OFF >/dev/null \
    && cmake --build --preset linux --target "${linux_targets[@]}" >/dev/null && cd build/linux \
    && cpack -G DEB >/dev/null)
}
build "$first"
# The second build is independent of the first: when the compiler cache is used, it uses a cache
# of its own (filled by earlier second builds only), so that nothing the first build compiled can
# stand in for what the second one compiles.
CCACHE_DIR="${KVIRLIND_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kvirlind}/ccache-second-builds" build "$second"

failures=0
compared=0
compare() {  # compare RELATIVE_PATH: the file of the first build against the second one's
  local one="$first/$1" two="$second/$1"
  if [ ! -f "$one" ] || [ ! -f "$two" ]; then
    echo "FAIL: $1 missing"; failures=$((failures + 1)); return
  fi
  if cmp -s "$one" "$two"; then
    echo "same: $1 ($(stat -c %s "$one") bytes)"
  else
    echo "FAIL: $1 differs: $(cmp "$one" "$two" 2>&1 | sed "s|$work/||g" | head -1)"; failures=$((failures + 1))
  fi
  compared=$((compared + 1))
}
compare build/win32/kvirlind.exe
compare build/linux/kvirlind
packages=()
for package in "$first"/build/win32/packages/*.zip "$first"/build/win32/packages/*.exe "$first"/build/linux/packages/*.deb; do
  [ -f "$package" ] || continue
  packages+=("$package")
  compare "${package#"$first"/}"
done
# Whichever order the file system lists the files in, the ZIP lists them by name.
for zip in "$first"/build/win32/packages/*.zip; do
  entries=$(cmake -E tar tf "$zip")
  if [ -z "$entries" ] || [ "$entries" != "$(LC_ALL=C sort <<<"$entries")" ]; then
    echo "FAIL: ${zip##*/} lists its entries out of order: ${entries//$'\n'/ }"; failures=$((failures + 1))
  fi
done
[ "$compared" -ge 5 ] || { echo "FAIL: only $compared files compared"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "ok: $compared files the same"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "${packages[@]}" "$keep"/
  echo "packages kept in $keep: ${packages[*]##*/}"
fi
