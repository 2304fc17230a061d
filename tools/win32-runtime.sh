#!/usr/bin/env bash
# Sets up the 32-bit Windows runtime that runs the shipped i686 program and its tests on a 64-bit
# Debian machine, and reuses it when it is already there: 32-bit Wine (wine32 and its i386
# libraries) unpacked into a private root, and, where the kernel cannot run i386 code itself,
# qemu-user's i386 emulator. tools/win32-run.sh runs programs in it.
#
# Nothing of the machine changes: no foreign architecture for dpkg, no edited apt sources, no
# binfmt handler on the host. The packages come through a private apt configuration whose sources
# are derived from the machine's own (its archive's addresses and suites, as apt lists them).
#
# The runtime lives outside the clone, in $KVIRLIND_CACHE_DIR (default ~/.cache/kvirlind), in a
# folder named after the host's Wine version, which the 32-bit Wine must match (its server is the
# host's). Usage: win32-runtime.sh [--print-root]
set -euo pipefail

cache=${KVIRLIND_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kvirlind}/win32-runtime
die() {
  echo "The 32-bit Windows runtime cannot be set up: $*." \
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

if [ -f "$root_dir/ready" ]; then
  [ "${1:-}" = "--print-root" ] && echo "$root_dir"
  exit 0
fi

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

emulate=1
probe_loader() { "$work/root/usr/lib/ld-linux.so.2" --version >/dev/null 2>&1; }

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

if probe_loader; then
  emulate=0   # the kernel runs i386 code itself
else
  kernel_has_private_binfmt || die "the kernel runs no i386 code and is older than 6.7 (binfmt per namespace)"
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
fi

rm -rf "$work/apt" "$work/debs"
{
  echo "wine $wine_version"
  echo "emulator $([ "$emulate" = 1 ] && cat "$work/qemu/version" || echo none)"
} >"$work/versions"
touch "$work/ready"
rm -rf "$root_dir"
mv "$work" "$root_dir"
echo "32-bit Windows runtime ready: $(tr '\n' ' ' <"$root_dir/versions")"
[ "${1:-}" = "--print-root" ] && echo "$root_dir"
exit 0
