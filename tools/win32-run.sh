#!/usr/bin/env bash
# Runs a 32-bit Windows program in the project's 32-bit runtime (tools/win32-runtime.sh sets it
# up on first use) on the current DISPLAY, and returns the program's exit code.
#   win32-run.sh PROGRAM.exe [ARGS...]   run PROGRAM (a path or a program of Wine's own, reg.exe)
#   win32-run.sh --shell CMD [ARGS...]   run CMD in the same environment, with the runtime's `wine`
#                                        and `wineserver` first on PATH (wineserver -w, a second
#                                        Windows process in the same Wine session)
#   win32-run.sh --branch                print how 32-bit code runs here: natively or emulated
# WINEPREFIX as set by the caller; when unset, a 32-bit prefix kept beside the runtime. Wine's own
# messages are off (WINEDEBUG=-all) unless KVIRLIND_WINE_MESSAGES=1 or the caller's WINEDEBUG says
# otherwise.
#
# Two kinds of machine: where the kernel runs i386 code itself, the programs run natively; where
# it does not, qemu-user's i386 emulator runs them. KVIRLIND_WIN32_EMULATOR=qemu chooses the
# emulator on either kind. Each call runs in a user and mount namespace of its own, so that
# nothing of the machine changes: there, and only there, the emulator is registered as the
# handler of i386 programs, or, natively, the runtime's /usr joins the host's. The 32-bit Wine
# client talks to the host's 64-bit wineserver, which is the same for every call with the same
# prefix. KVIRLIND_WIN32_RUNTIME names a runtime folder to use as it is (the set-up checks a
# runtime with it before marking it ready).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -eq 0 ] || { [ "$1" = "--shell" ] && [ $# -eq 1 ]; }; then
  echo "usage: win32-run.sh PROGRAM.exe [ARGS...] | --shell CMD [ARGS...] | --branch" >&2
  exit 2
fi
if [ -n "${KVIRLIND_WIN32_RUNTIME:-}" ]; then
  runtime=$KVIRLIND_WIN32_RUNTIME
else
  runtime=$("$here/win32-runtime.sh" --print-root | tail -1) || exit 127
fi
root="$runtime/root"

case ${KVIRLIND_WIN32_EMULATOR:-} in
  qemu) emulate=1 ;;
  '' | auto)
    # The kernel runs i386 code when the runtime's loader runs (a few milliseconds).
    emulate=0
    "$root/usr/lib/ld-linux.so.2" --version >/dev/null 2>&1 || emulate=1 ;;
  *) echo "win32-run.sh: KVIRLIND_WIN32_EMULATOR is qemu or auto, not '$KVIRLIND_WIN32_EMULATOR'" >&2; exit 2 ;;
esac
if [ "$1" = "--branch" ]; then
  if [ "$emulate" = 1 ]; then echo "emulated by $(cat "$runtime/qemu/version")"; else echo "run by the kernel itself, natively"; fi
  exit 0
fi

mkdir -p "$runtime/bin"
ln -sfn "$root/usr/lib/wine/wine" "$runtime/bin/wine"
ln -sfn /usr/lib/wine/wineserver64 "$runtime/bin/wineserver"

export WINEARCH=win32
export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="${WINEPREFIX:-$runtime/prefix}"
[ "${KVIRLIND_WINE_MESSAGES:-}" = 1 ] || export WINEDEBUG="${WINEDEBUG:--all}"
# Wine would write menu entries of what it installs into $HOME and spend seconds on it.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
export PATH="$runtime/bin:$PATH"

if [ "$1" = "--shell" ]; then
  shift
else
  set -- "$root/usr/lib/wine/wine" "$@"
fi

if [ "$emulate" = 1 ]; then
  # Registered with flag F: the kernel opens the emulator now, so it need not be reachable from
  # where the program runs. QEMU_LD_PREFIX makes the emulated programs find their files in root.
  { read -r magic; read -r mask; } <"$runtime/qemu/binfmt"
  export KVIRLIND_BINFMT=":kvirlind-i386:M::$magic:$mask:$runtime/qemu/qemu-i386:F"
  export QEMU_LD_PREFIX="$root"
  # shellcheck disable=SC2016  # expanded by the shell inside the namespace
  exec unshare --user --map-root-user --mount bash -c '
    mount -t binfmt_misc kvirlind /proc/sys/fs/binfmt_misc &&
      echo "$KVIRLIND_BINFMT" >/proc/sys/fs/binfmt_misc/register || exit 126
    unset KVIRLIND_BINFMT
    exec "$@"' win32-run "$@"
else
  # The kernel runs i386 code: the root's /usr joins the host's (whose files win), so that the
  # loader finds /lib/ld-linux.so.2 and Wine its 32-bit half where they are built to be. The
  # loader still reads the host's /etc/ld.so.cache, which knows no i386 library: the root's
  # library folder goes on its search path (64-bit programs skip its libraries, of the wrong
  # class). Without it libX11 finds no libxcb, Wine's X11 driver does not load and Wine finds no
  # FreeType.
  export KVIRLIND_ROOT_USR="$root/usr"
  export LD_LIBRARY_PATH="/usr/lib/i386-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  # shellcheck disable=SC2016  # expanded by the shell inside the namespace
  exec unshare --user --map-root-user --mount bash -c '
    mount -t overlay kvirlind -o "ro,lowerdir=/usr:$KVIRLIND_ROOT_USR" /usr || exit 126
    unset KVIRLIND_ROOT_USR
    exec "$@"' win32-run "$@"
fi
