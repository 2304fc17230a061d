#!/usr/bin/env bash
# Runs a 32-bit Windows program in the project's 32-bit runtime (tools/win32-runtime.sh sets it
# up on first use) on the current DISPLAY, and returns the program's exit code.
#   win32-run.sh PROGRAM.exe [ARGS...]   run PROGRAM (a path or a program of Wine's own, reg.exe)
#   win32-run.sh --shell CMD [ARGS...]   run CMD in the same environment, with the runtime's `wine`
#                                        and `wineserver` first on PATH (wineserver -w, a second
#                                        Windows process in the same Wine session)
# WINEPREFIX as set by the caller; when unset, a 32-bit prefix kept beside the runtime.
#
# Each call runs in a user and mount namespace of its own: there, and only there, the i386
# emulator is registered as the handler of i386 programs (where the kernel does not run them
# itself), so nothing of the machine changes. The 32-bit Wine client talks to the host's 64-bit
# wineserver, which is the same for every call with the same prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -eq 0 ] || { [ "$1" = "--shell" ] && [ $# -eq 1 ]; }; then
  echo "usage: win32-run.sh PROGRAM.exe [ARGS...] | --shell CMD [ARGS...]" >&2
  exit 2
fi
runtime=$("$here/win32-runtime.sh" --print-root | tail -1) || exit 127
root="$runtime/root"

mkdir -p "$runtime/bin"
ln -sfn "$root/usr/lib/wine/wine" "$runtime/bin/wine"
ln -sfn /usr/lib/wine/wineserver64 "$runtime/bin/wineserver"

export WINEARCH=win32
export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="${WINEPREFIX:-$runtime/prefix}"
# Wine would write menu entries of what it installs into $HOME and spend seconds on it.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
export PATH="$runtime/bin:$PATH"

if [ "$1" = "--shell" ]; then
  shift
else
  set -- "$root/usr/lib/wine/wine" "$@"
fi

if [ -x "$runtime/qemu/qemu-i386" ]; then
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
  # loader finds /lib/ld-linux.so.2 and Wine its 32-bit half where they are built to be.
  export KVIRLIND_ROOT_USR="$root/usr"
  # shellcheck disable=SC2016  # expanded by the shell inside the namespace
  exec unshare --user --map-root-user --mount bash -c '
    mount -t overlay kvirlind -o "ro,lowerdir=/usr:$KVIRLIND_ROOT_USR" /usr || exit 126
    unset KVIRLIND_ROOT_USR
    exec "$@"' win32-run "$@"
fi
