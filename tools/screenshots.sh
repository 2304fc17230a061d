#!/usr/bin/env bash
# Takes the screenshots of the window that README.md shows, on a private Xvfb display: the Qt
# program of the Linux build and the Windows program of the win64 build under wine64, each after
# one press of the button (the password in the picture is a throwaway). Writes docs/window-qt.png
# and docs/window-windows.png; takes only the builds that exist.
# Usage: bash tools/screenshots.sh   (after cmake --build --preset linux and/or --preset win64;
#        needs xdotool, x11-utils and ImageMagick's import)
set -euo pipefail
# The window title is Cyrillic: xdotool matches it only in a UTF-8 locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
root=$PWD
. tests/tools/xvfb.sh
. tests/tools/x11_checks.sh
work=$(mktemp -d)
pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && tools/win64-run.sh --shell wineserver -k 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap finish EXIT
start_xvfb "$work"
export XDG_RUNTIME_DIR="$work"

# Starts the command, waits for the window, presses the button (Tab from the field, Enter),
# and saves the window's picture as docs/<name>.png.
shoot() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  window=$(windows_named "Квирлинд") || { echo "no window from $*" >&2; cat "$work/$name.log" >&2; exit 1; }
  sleep 1
  key Tab Return
  sleep 1
  import -window "$window" "docs/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "docs/$name.png"
}

mkdir -p docs
if [ -x build/linux/kvirlind ]; then
  QT_QPA_PLATFORM=xcb shoot window-qt build/linux/kvirlind
fi
if [ -f build/win64/kvirlind.exe ]; then
  . tools/wine-prefix.sh
  make_wine_prefix tools/win64-run.sh "$work/wine"
  export WINEPREFIX="$work/wine"
  shoot window-windows tools/win64-run.sh "$root/build/win64/kvirlind.exe"
fi
