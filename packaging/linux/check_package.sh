#!/usr/bin/env bash
# Makes and checks the Debian package of a Linux build.
# Usage: check_package.sh make|files|install <build dir>
#   make     runs CPack: exactly one .deb in <build dir>/packages
#   files    the package's files and control fields, the desktop entry (desktop-file-validate),
#            the metainfo (appstreamcli validate), the manual page (man), the program's
#            hardening (hardening-check), the package (lintian)
#   install  as root: apt-get installs the package, the installed program shows its window on
#            a private Xvfb display, apt-get purge removes it and leaves no file behind; exits 77
#            (skipped) when not root
set -u
export LC_ALL=C.UTF-8
mode=$1 build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/tests/tools/x11_checks.sh"

package() {
  local debs=("$build"/packages/kvirlind_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: no single package in $build/packages" >&2; return 1; }
  echo "${debs[0]}"
}

case $mode in
make)
  rm -f "$build"/packages/*.deb
  (cd "$build" && cpack --config CPackConfig.cmake -G DEB) >"$build/packages.log" 2>&1 ||
    { cat "$build/packages.log"; exit 1; }
  deb=$(package) || exit 1
  echo "made $deb ($(stat -c %s "$deb") bytes)"
  exit 0
  ;;

files)
  deb=$(package) || exit 1
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  dpkg-deb -x "$deb" "$work/root"

  # Every file, and nothing else.
  expected="./usr/bin/kvirlind
./usr/share/applications/kvirlind.desktop
./usr/share/doc/kvirlind/changelog.gz
./usr/share/doc/kvirlind/copyright
./usr/share/icons/hicolor/128x128/apps/kvirlind.png
./usr/share/icons/hicolor/16x16/apps/kvirlind.png
./usr/share/icons/hicolor/256x256/apps/kvirlind.png
./usr/share/icons/hicolor/32x32/apps/kvirlind.png
./usr/share/icons/hicolor/48x48/apps/kvirlind.png
./usr/share/icons/hicolor/64x64/apps/kvirlind.png
./usr/share/icons/hicolor/scalable/apps/kvirlind.svg
./usr/share/man/man1/kvirlind.1.gz
./usr/share/metainfo/example.kvirlind.kvirlind.metainfo.xml"
  files=$(cd "$work/root" && find . -type f | sort)
  check "the package holds exactly the program, its desktop files, icons and documents" [ "$files" = "$expected" ]
  if [ "$files" != "$expected" ]; then diff <(echo "$expected") <(echo "$files"); fi

  # Each hicolor image has the size its folder names (PNG header: width and height at 16 and 20).
  for size in 16 32 48 64 128 256; do
    png=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/kvirlind.png
    dims=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')
    check "the ${size}x${size} icon is a $size-pixel PNG (it is $dims)" [ "$dims" = "${size}x${size}" ]
  done

  control=$(dpkg-deb -f "$deb")
  field() { sed -n "s/^$1: //p" <<<"$control"; }
  depends=$(field Depends)
  check "Depends names the Qt widgets library (from dpkg-shlibdeps): $depends" grep -q "libqt6widgets6" <<<"$depends"
  check "Depends names a font that covers Cyrillic" grep -q "fonts-dejavu-core" <<<"$depends"
  check "Recommends the Qt Wayland plugin" [ "$(field Recommends)" = "qt6-wayland" ]

  out=$(desktop-file-validate "$work/root/usr/share/applications/kvirlind.desktop" 2>&1)
  check "desktop-file-validate accepts the desktop entry" [ $? -eq 0 ]
  [ -n "$out" ] && echo "$out"
  # What the menu needs of the entry, which desktop-file-validate does not ask for: an entry
  # without a main category, or whose program or icon is not where the package puts them, is
  # valid, yet no menu shows it, or it shows no icon or starts nothing.
  entry=$(awk '/^\[/ { group = $0; next } group == "[Desktop Entry]" && /=/' \
    "$work/root/usr/share/applications/kvirlind.desktop")
  key() { sed -n "s/^$1=//p" <<<"$entry"; }
  check "the desktop entry is an application (Type=$(key Type))" [ "$(key Type)" = Application ]
  check "the desktop entry is named Квирлинд (Name=$(key Name))" [ "$(key Name)" = "Квирлинд" ]
  if grep -q '^Name\[ru\]=' <<<"$entry"; then
    check "its Russian name is Квирлинд too (Name[ru]=$(key 'Name\[ru\]'))" [ "$(key 'Name\[ru\]')" = "Квирлинд" ]
  fi
  exec_program=$(key Exec | cut -d' ' -f1)
  installed_program() {  # an absolute path the package installs, or a name found in its /usr/bin
    case $1 in
    /*) [ -x "$work/root$1" ] && [ -f "$work/root$1" ] ;;
    ?*) [ -x "$work/root/usr/bin/$1" ] && [ -f "$work/root/usr/bin/$1" ] ;;
    *) false ;;
    esac
  }
  check "the desktop entry's Exec starts the installed program (Exec=$(key Exec))" installed_program "$exec_program"
  icon=$(key Icon)
  installed_icon() {  # a path the package installs, or a name of one of its hicolor images
    case $1 in
    /*) [ -f "$work/root$1" ] ;;
    ?*)
      local image
      for image in "$work"/root/usr/share/icons/hicolor/*/apps/"$1".{png,svg}; do [ -f "$image" ] && return 0; done
      return 1
      ;;
    *) false ;;
    esac
  }
  check "the desktop entry's Icon is an installed icon (Icon=$icon)" installed_icon "$icon"
  # The main categories of the freedesktop.org desktop menus: a menu files an entry under one
  # of them, and shows no entry that has none.
  main_categories=" AudioVideo Audio Video Development Education Game Graphics Network Office Science Settings System Utility "
  has_main_category() {
    local category
    for category in ${1//;/ }; do [[ $main_categories == *" $category "* ]] && return 0; done
    return 1
  }
  check "the desktop entry has a main category of the menu (Categories=$(key Categories))" has_main_category "$(key Categories)"

  out=$(appstreamcli validate --no-net "$work/root/usr/share/metainfo/example.kvirlind.kvirlind.metainfo.xml" 2>&1)
  check "appstreamcli accepts the metainfo" [ $? -eq 0 ]
  echo "$out"

  out=$(man --warnings -E UTF-8 -l "$work/root/usr/share/man/man1/kvirlind.1.gz" 2>&1 >/dev/null)
  check "the manual page renders without warnings" [ -z "$out" ]
  [ -n "$out" ] && echo "$out"

  # The program is hardened as Debian builds its packages. hardening-check reads from the
  # packaged program: PIE, the stack protector, read-only relocations, immediate binding.
  program=$work/root/usr/bin/kvirlind
  hardening-check "$program"
  out=$(hardening-check --nofortify --nocfprotection "$program" 2>&1)
  check "hardening-check finds PIE, stack protector, RELRO and immediate binding" [ $? -eq 0 ]
  # Two items it cannot see in this program, whatever the flags. Fortify: the program makes no
  # libc call whose buffer size the compiler knows, so there is no checked call to find; every
  # compile of the program had _FORTIFY_SOURCE=2 instead. Control-flow protection: the linker
  # marks a program only when every object carries the mark, and Debian 12's C start files do
  # not; the program's own code has an endbr64 at each function that may be called indirectly,
  # hundreds, where a program without the flag has only the start files' few.
  compiles=$(ninja -C "$build" -t commands kvirlind 2>/dev/null | grep -e ' -c ')
  every_compile_has() { [ -n "$compiles" ] && ! grep -v -q -e " $1 " <<<"$compiles"; }
  for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fcf-protection; do
    check "every compile of the program had $flag" every_compile_has "$flag"
  done
  landings=$(objdump -d "$program" | grep -c endbr64)
  check "the program's code is built for control-flow protection ($landings endbr64)" [ "$landings" -gt 100 ]

  # lintian's own checks; an error or a warning fails.
  out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1)
  check "lintian reports no error or warning" [ $? -eq 0 ]
  [ -n "$out" ] && echo "$out"
  ;;

install)
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing the package needs root (CI runs the tests as root)"
    exit 77
  fi
  deb=$(package) || exit 1
  if dpkg-query -W -f='${Status}' kvirlind 2>/dev/null | grep -q 'ok installed'; then
    echo "FAILED: a kvirlind package is installed already; apt-get purge kvirlind first"
    exit 1
  fi
  work=$(mktemp -d)
  . "$root/tests/tools/xvfb.sh"
  pid=""
  finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
  }
  trap finish EXIT
  export DEBIAN_FRONTEND=noninteractive
  apt=(apt-get -y -q -o DPkg::Lock::Timeout=120)

  # Every path the package manager may touch, without its own logs, caches and bookkeeping.
  snapshot() {
    find /usr /etc /opt /var -xdev \
      \( -path /var/log -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/tmp \
         -o -path /var/cache/debconf -o -path /var/cache/man -o -path /var/lib/dpkg/triggers \
         -o -path '/var/lib/dpkg/*-old' -o -path '/var/lib/dpkg/lock*' -o -path /var/lib/dpkg/updates \) -prune \
      -o -print 2>/dev/null | sort
  }
  snapshot >"$work/before"

  "${apt[@]}" install --no-install-recommends "$deb" >"$work/install.log" 2>&1
  status=$?
  check "apt-get installs the package" [ $status -eq 0 ]
  [ $status -eq 0 ] || cat "$work/install.log"
  check "the package is installed" dpkg-query -W kvirlind
  desktop=/usr/share/applications/kvirlind.desktop
  command=$(sed -n 's/^Exec=//p' "$desktop" 2>/dev/null)
  check "the desktop entry starts kvirlind ($command)" [ "$command" = kvirlind ]
  check "kvirlind on the PATH is the installed /usr/bin/kvirlind" [ "$(command -v kvirlind)" = /usr/bin/kvirlind ]

  start_xvfb "$work" || exit 1
  export XDG_RUNTIME_DIR="$work"
  unset QT_QPA_PLATFORM
  $command >"$work/program.log" 2>&1 &
  pid=$!
  window=$(windows_named "Квирлинд")
  check "the installed program shows its window" [ -n "$window" ]
  [ -n "$window" ] || cat "$work/program.log"
  [ -n "$window" ] && check "the window has its designed size" [ "$(geometry "$window" | cut -d' ' -f2)" = "359x221" ]
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""

  "${apt[@]}" purge kvirlind >"$work/purge.log" 2>&1
  status=$?
  check "apt-get purges the package" [ $status -eq 0 ]
  [ $status -eq 0 ] || cat "$work/purge.log"
  check "the package is gone" [ -z "$(dpkg-query -W -f='${Status}' kvirlind 2>/dev/null | grep 'ok installed')" ]
  snapshot >"$work/after"
  left=$(comm -13 "$work/before" "$work/after")
  check "nothing is left behind" [ -z "$left" ]
  [ -n "$left" ] && echo "$left"
  ;;

*)
  echo "usage: $0 make|files|install <build dir>" >&2
  exit 2
  ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
