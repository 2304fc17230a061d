#!/usr/bin/env bash
# Installs what building (and, with --test, testing) Kvirlind needs on Debian 12, skipping what
# is already there. Runs apt-get as root, or through sudo.
set -euo pipefail

# libx11-dev, libxcb1-dev: the Qt widget set makes one X11 setting itself (held keys arrive as
# presses) and asks the clipboard manager to take the clipboard over at exit.
# The icon is rendered by librsvg (rsvg-convert) and joined by icoutils (icotool) while building;
# dpkg-dev's dpkg-shlibdeps gives the Debian package its library dependencies.
packages=(cmake g++ make ninja-build ccache qt6-base-dev libgl-dev libxkbcommon-dev libx11-dev
          libxcb1-dev fonts-dejavu-core librsvg2-bin icoutils dpkg-dev)
if [ "${1:-}" = "--test" ]; then
  packages+=(googletest libgtest-dev xvfb xdotool xclip x11-utils
             # The check that no program function serves only tests (tools/check_test_hooks.py).
             python3
             # xset (does the test display repeat held keys?), a Wayland compositor and Qt's
             # Wayland platform for the program's runs under Wayland.
             x11-xserver-utils weston qt6-wayland
             # What input methods learn of the field: a real IBus daemon, its GObject bindings
             # for Python (the test engine is a few lines over them), and D-Bus for the private
             # session it runs in and dbus-monitor, which watches the daemon's bus.
             ibus gir1.2-ibus-1.0 python3-gi dbus
             # Real X11 clipboard managers at the program's exit: xfce4-clipman, which holds
             # CLIPBOARD_MANAGER but never answers the hand-over, and cinnamon-settings-daemon,
             # whose csd-clipboard completes it.
             xfce4-clipman cinnamon-settings-daemon
             # A real window manager for the window tests (openbox honours the usual hints) and
             # wmctrl to ask it for full screen or maximise as a user's desktop would.
             openbox wmctrl
             g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-posix wine64
             # The 32-bit test programs: GoogleTest needs the posix thread model.
             g++-mingw-w64-i686-posix
             # The Windows installer (cpack in a Windows build).
             nsis
             # The fuzz build: clang, its runtimes (libFuzzer and the sanitizers) and the
             # symbolizer that puts file and line into a finding's stack.
             clang-14 libclang-rt-14-dev llvm-14
             # The Debian package's checks: its desktop entry, metainfo, manual page and itself.
             desktop-file-utils appstream man-db lintian
             # hardening-check, on the packaged program (no smaller Debian package has it).
             devscripts
             # The format check of the sources, and the check of the shell scripts.
             clang-format-14 shellcheck
             # The README's screenshots (tools/screenshots.sh): ImageMagick's import takes the
             # screen's content over a window's frame in one call, optipng makes the PNG smaller
             # without loss.
             imagemagick optipng)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  # Another apt on the machine (an unattended upgrade, a second set-up) holds dpkg's lock for a
  # while: wait for it rather than fail.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The 32-bit Windows runtime that runs the shipped program and its tests (a private root outside
# the clone; the machine's package configuration stays as it is).
if [ "${1:-}" = "--test" ]; then
  if [ "${KVIRLIND_SKIP_WIN32_RUNTIME:-}" = 1 ]; then
    echo "WARNING: KVIRLIND_SKIP_WIN32_RUNTIME=1: the 32-bit Windows runtime is not set up" >&2
  else
    bash "$(dirname "$0")/win32-runtime.sh"
  fi
fi
