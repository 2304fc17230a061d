#!/usr/bin/env bash
# Takes the screenshots of the window that README.md shows, as a user sees the window: with its
# frame, on a private Xvfb display, each after one press of the button (the password in the
# picture is a throwaway).
#   docs/window-qt.png       the Qt program of the Linux build under openbox, a common X11
#                            window manager, which frames it as a desktop would
#   docs/window-windows.png  the Windows program of the win64 build under wine64, framed by Wine
#                            itself as Windows frames it: the prefix tells Wine's X11 driver not
#                            to leave the frame to a window manager (Decorated=N), so the X window
#                            is the whole Windows window, caption and borders drawn by Wine
# Takes only the builds that exist. Each picture is the screen's content over the frame's
# rectangle (ImageMagick's import), made smaller without loss by optipng, without metadata.
# Usage: bash tools/screenshots.sh   (after cmake --build --preset linux and/or --preset win64;
#        tools/setup.sh --test installs what it needs; the Windows picture fetches Debian's
#        fonts-wine, some 190 kB, with apt-get download)
set -euo pipefail
# The window title is Cyrillic: xdotool matches it only in a UTF-8 locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
root=$PWD
. tests/tools/xvfb.sh
. tests/tools/x11_checks.sh
for tool in import optipng openbox xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: no $tool: bash tools/setup.sh --test" >&2; exit 1; }
done
work=$(mktemp -d)
chmod 700 "$work"
pid="" wm_pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && tools/win64-run.sh --shell wineserver -k 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap finish EXIT
start_xvfb "$work"
# The window manager's own defaults, not a user's settings.
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE

# Starts the command, waits for the window, presses the button (Tab from the field, Enter), and
# saves what the screen shows of the window's frame as docs/<name>.png.
shoot() {
  local name=$1 frame geometry
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  window=$(windows_named "Квирлинд") || { echo "no window from $*" >&2; cat "$work/$name.log" >&2; exit 1; }
  sleep 1
  key Tab Return
  sleep 1
  frame=$(frame_of "$window")
  geometry=$(geometry "$frame")   # x,y wxh
  IFS=', x' read -r x y w h <<<"$geometry"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage -strip "$work/$name.png"
  optipng -quiet -o5 -strip all "$work/$name.png"
  mv "$work/$name.png" "docs/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "docs/$name.png: ${w}x${h}, $(stat -c %s "docs/$name.png") bytes"
}

mkdir -p docs
if [ -x build/linux/kvirlind ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for _ in $(seq 100); do wm_runs && break; sleep 0.1; done
  wm_runs || { echo "openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1; }
  QT_QPA_PLATFORM=xcb shoot window-qt build/linux/kvirlind
  kill "$wm_pid"
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
fi
if [ -f build/win64/kvirlind.exe ]; then
  . tools/wine-prefix.sh
  make_wine_prefix tools/win64-run.sh "$work/wine"
  export WINEPREFIX="$work/wine"
  tools/win64-run.sh reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
  # Wine draws the caption's buttons with its Marlett font and its texts in Tahoma, which Debian's
  # fonts-wine holds (the wine package recommends it); the machine's Wine may lack it, and it stays
  # out of the machine's Wine, whose tests measure their texts with the fonts installed. The
  # picture's prefix gets them in its own Fonts folder.
  (cd "$work" && apt-get download -q fonts-wine >fonts-wine.log 2>&1) ||
    { echo "screenshots.sh: apt-get download fonts-wine failed:" >&2; cat "$work/fonts-wine.log" >&2; exit 1; }
  dpkg-deb -x "$work"/fonts-wine_*.deb "$work/fonts-wine"
  cp "$work"/fonts-wine/usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  shoot window-windows tools/win64-run.sh "$root/build/win64/kvirlind.exe"
fi
