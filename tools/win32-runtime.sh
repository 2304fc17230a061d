#!/usr/bin/env bash
# Sets up the 32-bit Windows runtime that runs the shipped i686 program and its tests on a 64-bit
# Debian machine, checks it, and reuses it when it is already there: 32-bit Wine (wine32 and its
# i386 libraries) unpacked into a private root, and qemu-user's i386 emulator for machines whose
# kernel cannot run i386 code itself (and for a run through the emulator where it can).
# tools/win32-run.sh runs programs in it.
#
# Nothing of the machine changes: no foreign architecture for dpkg, no edited apt sources, no
# binfmt handler on the host. The packages come through a private apt configuration whose sources
# are derived from the machine's own (its archive's addresses and suites, as apt lists them).
#
# Before the runtime is marked ready it proves itself: the 32-bit loader finds every library of
# Wine's X11 driver and FreeType, and a 32-bit Windows program (tools/win32_runtime_probe.cpp)
# makes a window on a private display and measures a Cyrillic text. What fails stops the set-up
# with one line. A runtime set up by an older version of this script is set up again.
#
# The runtime lives outside the clone, in $KVIRLIND_CACHE_DIR (default ~/.cache/kvirlind), in a
# folder named after the host's Wine version, which the 32-bit Wine must match (its server is the
# host's).
# Usage: win32-runtime.sh [--print-root | --check]
#   --print-root  print the runtime's folder (last line) once it is ready
#   --check       check the ready runtime again, quickly (the test command does, before its
#                 32-bit tests), on the branch win32-run.sh takes (KVIRLIND_WIN32_EMULATOR)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${KVIRLIND_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kvirlind}/win32-runtime
failing="cannot be set up"
[ "${1:-}" != --check ] || failing="fails its check"
die() {
  echo "The 32-bit Windows runtime $failing: $*." \
    "To skip the 32-bit tests by hand: KVIRLIND_SKIP_WIN32_RUNTIME=1 bash tools/test.sh" >&2
  exit 1
}

wine_version=$(dpkg-query -W -f='${Version}' libwine:amd64 2>/dev/null) || true
[ -n "$wine_version" ] || die "the 64-bit Wine (Debian's wine64 and libwine) is not installed"
root_dir="$cache/wine-${wine_version//[^A-Za-z0-9.+~-]/_}"

# Binfmt handlers can be registered inside a user namespace since Linux 6.7; that is how the
# emulator is used without a handler on the host.
kernel_has_private_binfmt() {
  local major minor
  IFS=. read -r major minor _ <<<"$(uname -r)"
  [ "$major" -gt 6 ] || { [ "$major" -eq 6 ] && [ "${minor%%[!0-9]*}" -ge 7 ]; }
}

# What a ready runtime holds, by the version of this script that made it: 2 has the emulator on
# every machine, the probe and its prefix, and was checked before it was marked ready.
layout="layout 2"

# check_runtime DIR: the runtime in DIR proves itself, or the set-up stops with what is missing.
check_runtime() {
  local dir=$1 unix out missing probe_line status=0
  unix="$dir/root/usr/lib/i386-linux-gnu/wine/i386-unix"
  # The 32-bit loader as Wine's programs meet it (Wine's own loader program, started as every
  # call starts it): every library that Wine's X11 driver links, and FreeType, which Wine opens
  # by name for its fonts, traced without running anything. The loader names each library it
  # cannot find.
  # (The search path is extended inside the call, where the native way has set it.)
  # shellcheck disable=SC2016  # expanded by the shell inside the call
  out=$(KVIRLIND_WIN32_RUNTIME=$dir "$here/win32-run.sh" --shell bash -c '
    LD_TRACE_LOADED_OBJECTS=1 LD_LIBRARY_PATH="$1${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
      LD_PRELOAD="$1/winex11.so libfreetype.so.6" exec "$2"' check "$unix" "$dir/root/usr/lib/wine/wine" 2>&1) ||
    status=$?
  missing=$(sed -n 's/^[[:space:]]*\([^[:space:]]*\) => not found.*/\1/p' <<<"$out" | head -1)
  [ -z "$missing" ] || die "the 32-bit loader finds no $missing, which Wine's X11 driver (winex11.so) needs"
  missing=$(sed -n "s/.*object '\([^']*\)' from LD_PRELOAD cannot be preloaded.*/\1/p" <<<"$out" | head -1)
  [ -z "$missing" ] || die "the 32-bit loader finds no $missing, Wine's font library"
  [ "$status" = 0 ] || die "the 32-bit loader does not run Wine ($(head -1 <<<"$out"))"

  # A window on a private display, with fonts, in the runtime's own prefix.
  local display_dir branch
  branch=$(KVIRLIND_WIN32_RUNTIME=$dir "$here/win32-run.sh" --branch)
  display_dir=$(mktemp -d)
  (
    # shellcheck source=tests/tools/xvfb.sh
    . "$here/../tests/tools/xvfb.sh"
    # shellcheck source=tools/wine-prefix.sh
    . "$here/wine-prefix.sh"
    trap 'WINEPREFIX="$dir/prefix" KVIRLIND_WIN32_RUNTIME=$dir "$here/win32-run.sh" --shell wineserver -k 2>/dev/null; stop_xvfb' EXIT
    start_xvfb "$display_dir" || exit 3
    export KVIRLIND_WIN32_RUNTIME=$dir
    if [ ! -f "$dir/prefix/system.reg" ]; then
      make_wine_prefix "$here/win32-run.sh" "$dir/prefix" || exit 4
    fi
    WINEPREFIX="$dir/prefix" WINEDEBUG=err+all "$here/win32-run.sh" "$dir/probe.exe" >"$display_dir/probe.out" 2>"$display_dir/wine.log"
  ) || status=$?
  probe_line=$(tr -d '\r' <"$display_dir/probe.out" 2>/dev/null | head -1)
  if [ "$status" != 0 ]; then
    # Wine's own word on the fonts, when it has one, says more than the probe's.
    grep -q 'cannot find the FreeType font library' "$display_dir/wine.log" 2>/dev/null &&
      probe_line="${probe_line:+$probe_line; }Wine cannot find the FreeType font library"
    [ "$status" != 3 ] || probe_line="no private X display (Xvfb) could be started"
    [ "$status" != 4 ] || probe_line="no 32-bit Wine prefix could be made (wineboot failed)"
    rm -rf "$display_dir"
    die "${probe_line:-its probe program did not run (exit code $status)}"
  fi
  rm -rf "$display_dir"
  echo "32-bit Windows runtime checked ($branch): $probe_line"
}

if [ -f "$root_dir/ready" ] && [ "$(cat "$root_dir/ready")" = "$layout" ]; then
  [ "${1:-}" != "--check" ] || check_runtime "$root_dir"
  [ "${1:-}" = "--print-root" ] && echo "$root_dir"
  exit 0
fi
[ ! -d "$root_dir" ] || echo "The 32-bit Windows runtime in $root_dir was made by an older set-up: it is set up again."
command -v i686-w64-mingw32-g++ >/dev/null ||
  die "the i686 mingw compiler for its probe is missing (bash tools/setup.sh --test installs it)"

command -v unshare >/dev/null || die "unshare (util-linux) is missing"
unshare --user --map-root-user true 2>/dev/null || die "this machine refuses user namespaces (unshare --user)"

mkdir -p "$cache"
work="$root_dir.partial"
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/etc/preferences.d" \
  "$work/debs" "$work/root"
echo "Setting up the 32-bit Windows runtime in $root_dir (Wine $wine_version)"

# The machine's archive: address and suite of each Packages index apt knows, for this release
# and its updates (security, updates), plus the release's backports, which has a qemu-user that
# runs 32-bit Wine (the release's own crashes in its loader).
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || die "/etc/os-release names no release"
# shellcheck disable=SC2016  # apt's own placeholders
mapfile -t indexes < <(APT_CONFIG='' apt-get indextargets --no-release-info \
  --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' | sort -u)
sources=() archive=""
for line in "${indexes[@]}"; do
  read -r uri suite component <<<"$line"
  case "$suite" in
    "$codename") archive=$uri ;;
    "$codename"-*) ;;
    *) continue ;;
  esac
  sources+=("deb [arch=i386,amd64] $uri $suite $component")
done
[ -n "$archive" ] || die "apt knows no source for $codename (apt-get indextargets)"
sources+=("deb [arch=amd64] $archive $codename-backports main")
printf '%s\n' "${sources[@]}" >"$work/apt/sources.list"
: >"$work/apt/status"
cat >"$work/apt/apt.conf" <<EOF
APT::Architecture "i386";
APT::Architectures { "i386"; "amd64"; };
Dir::State "$work/apt";
Dir::State::status "$work/apt/status";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt";
Dir::Cache::Archives "$work/apt/archives";
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Dir::Etc::Preferences "$work/apt/etc/preferences";
Dir::Etc::PreferencesParts "$work/apt/etc/preferences.d";
APT::Sandbox::User "root";
Debug::NoLocking "true";
EOF
# The private configuration goes to each apt call alone: exported, it would reach the calls that
# apt itself makes and that must read the machine's own.
private_apt() { APT_CONFIG="$work/apt/apt.conf" "$@"; }
private_apt apt-get update -q >"$work/apt-update.log" 2>&1 ||
  { cat "$work/apt-update.log" >&2; die "apt-get update of the i386 and backports sources failed"; }

# wine32 and libwine at the host's version, with every i386 library they need.
private_apt apt-get install -q -y --download-only --no-install-recommends \
  "wine32:i386=$wine_version" "libwine:i386=$wine_version" >"$work/apt-install.log" 2>&1 ||
  { tail -20 "$work/apt-install.log" >&2; die "apt could not fetch wine32:i386 $wine_version"; }
mv "$work"/apt/archives/*.deb "$work/debs/"


for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
# Lay the root out as the host is (its /lib, /bin and /sbin are links into /usr).
for dir in lib bin sbin lib32 libx32; do
  if [ ! -d "$work/root/$dir" ] || [ -L "$work/root/$dir" ]; then continue; fi
  mkdir -p "$work/root/usr/$dir"
  cp -a "$work/root/$dir/." "$work/root/usr/$dir/"
  rm -rf "${work:?}/root/$dir"
  ln -s "usr/$dir" "$work/root/$dir"
done
# Absolute links (fontconfig's, for one) would lead out of the root: make them relative.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  [ "${target#/}" != "$target" ] || continue
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work/root$target")" "$link"
done < <(find "$work/root" -type l -print0)
mkdir -p "$work/root/etc"
echo "include /etc/ld.so.conf.d/*.conf" >"$work/root/etc/ld.so.conf"
ldconfig -r "$work/root"

# What libwine's maintainer script does at installation: zlib from libz-mingw-w64, marked as one
# of Wine's built-in libraries (the text over bytes 64 to 95), for programs that load zlib1.dll.
zlib=$(find "$work/root/usr/i686-w64-mingw32/lib" -name 'zlib*.dll' 2>/dev/null | head -1)
if [ -n "$zlib" ]; then
  out="$work/root/usr/lib/i386-linux-gnu/wine/i386-windows/$(basename "$zlib")"
  { head -c 64 "$zlib"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$zlib"; } >"$out"
fi

[ -x "$work/root/usr/lib/wine/wine" ] || die "the unpacked wine32 has no loader usr/lib/wine/wine"

# The emulator, also where the kernel runs i386 code itself: there it is the other branch, which
# KVIRLIND_WIN32_EMULATOR=qemu chooses.
(cd "$work/debs" && private_apt apt-get download -q "qemu-user:amd64/$codename-backports") >"$work/qemu.log" 2>&1 ||
  { cat "$work/qemu.log" >&2; die "qemu-user from $codename-backports cannot be fetched"; }
qemu_deb=$(ls "$work"/debs/qemu-user_*.deb)
mkdir -p "$work/qemu"
dpkg-deb -x "$qemu_deb" "$work/qemu/unpacked"
cp "$work/qemu/unpacked/usr/bin/qemu-i386" "$work/qemu/qemu-i386"
# binfmt's magic and mask for i386 ELF programs, as qemu itself gives them.
conf=$(find "$work/qemu/unpacked" -name 'qemu-i386.conf' | head -1)
if [ -n "$conf" ]; then
  IFS=: read -r _ _ _ _ magic mask _ <"$conf"
else
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
fi
printf '%s\n%s\n' "$magic" "$mask" >"$work/qemu/binfmt"
rm -rf "$work/qemu/unpacked" "$qemu_deb"
"$work/qemu/qemu-i386" --version | head -1 >"$work/qemu/version" ||
  die "the extracted qemu-i386 does not run"
if ! "$work/root/usr/lib/ld-linux.so.2" --version >/dev/null 2>&1; then
  # Binfmt handlers can be registered inside a user namespace since Linux 6.7; that is how the
  # emulator is used without a handler on the host.
  kernel_has_private_binfmt || die "the kernel runs no i386 code and is older than 6.7 (binfmt per namespace)"
fi

# The probe of the check, built with the machine's i686 compiler (static: it needs no DLL).
i686-w64-mingw32-g++ -O1 -s -static -o "$work/probe.exe" "$here/win32_runtime_probe.cpp" -lgdi32 ||
  die "its probe program could not be built"

rm -rf "$work/apt" "$work/debs"
{
  echo "wine $wine_version"
  echo "emulator $(cat "$work/qemu/version")"
} >"$work/versions"
check_runtime "$work"
echo "$layout" >"$work/ready"
rm -rf "$root_dir"
mv "$work" "$root_dir"
echo "32-bit Windows runtime ready: $(tr '\n' ' ' <"$root_dir/versions")"
[ "${1:-}" = "--print-root" ] && echo "$root_dir"
exit 0
