#!/usr/bin/env bash
# The Windows installer under Wine, in both install modes: made by CPack from this build, it
# installs silently; the program, its uninstaller, the Start-menu shortcut and the entry in the
# list of installed programs are where the mode puts them; the program starts from the shortcut's
# target and shows its window; a silent uninstall leaves no file, shortcut or registry entry.
# Usage: installer_wine.sh WINE_LOADER CPACK CPACK_CONFIG SHORTCUT_EXE WINTOOL_EXE WORK_DIR
# (needs DISPLAY and an initialised WINEPREFIX)
set -u
wine=$1 cpack=$2 config=$3 shortcut=$4 wintool=$5 work=$6
export LC_ALL=C.UTF-8
# Wine would copy the new shortcut into the Linux desktop's menu; the test looks at Windows only.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 1; }

rm -rf "$work" && mkdir -p "$work" || die "no work folder $work"
"$cpack" -G NSIS --config "$config" -B "$work/packages" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; die "cpack -G NSIS"; }
installer=$(ls "$work"/packages/kvirlind-*.exe 2>/dev/null)
[ -f "$installer" ] || die "no installer in $work/packages"
echo "installer: $(basename "$installer"), $(stat -c %s "$installer") bytes"

name="Квирлинд"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Kvirlind'
drive_c="$WINEPREFIX/drive_c"

wineserver="${wine%/*}/wineserver"
# Drive C: is the prefix's drive_c folder.
unix_path() { local path=${1#[Cc]:}; echo "$drive_c${path//\\//}"; }
# The uninstall entry in a hive as reg.exe prints it, one "NAME TYPE VALUE" line per value
# (ASCII values only: reg.exe writes the console code page); empty when there is none.
reg_entry() {
  local listing
  listing=$("$wine" reg.exe query "$1\\$key" 2>/dev/null) && tr -d '\r' <<<"$listing"
}
# A value from such a listing.
reg_value() { sed -n "s/^ *$2 *REG_[A-Z_]* *//p" <<<"$1"; }
# Wine keeps the registry in memory and writes it to user.reg and system.reg when its server
# ends; every line there that names the program, in either spelling.
registry_lines() {
  "$wineserver" -w
  # The Russian name as the registry files spell non-ASCII characters.
  grep -h -i -e kvirlind -e '\\x41a\\x432\\x438\\x440\\x43b\\x438\\x43d\\x434' \
    "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | sort
}
files() { find "$drive_c" -mindepth 1 -path "$drive_c/windows" -prune -o -print | sort; }

files_before=$(files)
registry_before=$(registry_lines)

for mode in CurrentUser AllUsers; do
  echo "--- /$mode"
  case $mode in
    CurrentUser) hive=HKCU other=HKLM
                 start_menu='C:\users\'"$(whoami)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs' ;;
    AllUsers)    hive=HKLM other=HKCU
                 start_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs' ;;
  esac

  "$wine" "$installer" /S "/$mode" || fail "/$mode: installer exit code $?"

  # The entry in the list of installed programs, in this mode's hive only.
  entry=$(reg_entry "$hive")
  location=$(reg_value "$entry" InstallLocation)
  [ -n "$location" ] || { fail "/$mode: no entry in $hive"; continue; }
  [ -z "$(reg_entry "$other")" ] || fail "/$mode: an entry in $other too"
  exe="$location\\kvirlind.exe"
  for pair in "DisplayVersion=1.0" "Publisher=Kvirlind" "DisplayIcon=$exe,0" \
              "UninstallString=\"$location\\Uninstall.exe\" /$mode"; do
    value=$(reg_value "$entry" "${pair%%=*}")
    [ "$value" = "${pair#*=}" ] || fail "/$mode: ${pair%%=*} is '$value', not '${pair#*=}'"
  done
  size=$(reg_value "$entry" EstimatedSize)
  [[ "$size" =~ ^0x[0-9a-f]+$ ]] && [ $((size)) -gt 100 ] || fail "/$mode: EstimatedSize '$size'"
  registry_lines | grep -q '"DisplayName"="\\x41a\\x432\\x438\\x440\\x43b\\x438\\x43d\\x434"' \
    || fail "/$mode: DisplayName is not $name"

  dir=$(unix_path "$location")
  [ -f "$dir/kvirlind.exe" ] && [ -f "$dir/Uninstall.exe" ] || fail "/$mode: files missing in $dir"
  case $mode in
    CurrentUser) [[ "$location" == *'\AppData\Local\Programs\Kvirlind' ]] ;;
    AllUsers)    [[ "$location" == *'\Program Files\Kvirlind' ]] ;;
  esac || fail "/$mode: installed in $location"

  # The shortcut: its target is the installed program, its icon the program's first icon.
  link="$start_menu\\$name.lnk"
  [ -f "$(unix_path "$link")" ] || fail "/$mode: no shortcut $link"
  mapfile -t read_back < <("$wine" "$shortcut" "$link" | tr -d '\r')
  [ "${read_back[0]:-}" = "$exe" ] || fail "/$mode: shortcut target '${read_back[0]:-}'"
  [ "${read_back[1]:-}" = "$exe,0" ] || fail "/$mode: shortcut icon '${read_back[1]:-}'"

  # The program started from the shortcut's target shows its window and ends with 0 on closing.
  # (Whatever else the shortcut names is not started: it might wait for a user.)
  [ "${read_back[0]:-}" = "$exe" ] && "$wine" "${read_back[0]}" & pid=$!
  if "$wine" "$wintool" wait-main 20 >/dev/null; then
    "$wine" "$wintool" close || fail "/$mode: could not close the window"
    wait "$pid"; code=$?
    [ "$code" -eq 0 ] || fail "/$mode: program exit code $code"
  else
    fail "/$mode: no window from the shortcut's target"
    kill "$pid" 2>/dev/null; wait "$pid"
  fi

  # The uninstaller runs from a copy in the temporary folder and returns at once: wait until
  # every Wine process has ended.
  "$wine" "$location\\Uninstall.exe" /S "/$mode" || fail "/$mode: uninstaller exit code $?"
  "$wineserver" -w
  [ ! -e "$dir" ] || fail "/$mode: left behind: $(find "$dir" | tr '\n' ' ')"
  [ ! -e "$(unix_path "$link")" ] || fail "/$mode: the shortcut is left"
  [ -z "$(reg_entry "$hive")" ] || fail "/$mode: the entry in $hive is left"
done

# Nothing of ours is left anywhere: no file outside Wine's own folder except NSIS's empty working
# folders in the temporary folder (an uninstaller cannot remove the folder it runs from) and the
# user's program folder, a folder of Windows that a fresh prefix makes on the first per-user
# install; and no registry line naming the program that was not there before.
left=$(comm -13 <(echo "$files_before") <(files) |
       grep -v -e '/Temp/~nsu[0-9A-Za-z]*\.tmp$' -e '/AppData/Local/Programs$')
[ -z "$left" ] || fail "files left: $left"
while read -r d; do
  [ -z "$(ls -A "$d")" ] || fail "files left in $d: $(ls -A "$d")"
done < <(comm -13 <(echo "$files_before") <(files) | grep '/Temp/~nsu')
registry_left=$(comm -13 <(echo "$registry_before") <(registry_lines))
[ -z "$registry_left" ] || fail "registry lines left: $registry_left"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
