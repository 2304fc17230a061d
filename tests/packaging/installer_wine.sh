#!/usr/bin/env bash
# The Windows installer under Wine, made by CPack from this build. In stages, each starting from
# the state the one before left (a fresh prefix at first):
#  1. Both install modes: it installs silently; the program, its uninstaller, the Start-menu
#     shortcut and the entry in the list of installed programs are where the mode puts them; the
#     program starts from the shortcut's target, shows its window and copies a password; the
#     licence lies beside it. The silent uninstall command the entry names, run as a deployment
#     tool runs it, returns 2 and changes nothing while the program runs; once it has ended, it
#     returns 0 with no file, shortcut or registry entry left at that moment.
#  2. A folder chosen with /D=, with spaces (and Cyrillic letters where the way of passing it
#     allows), and no mode given, in each way a command line carries it: quoted as a whole,
#     with the folder quoted, twice (the last counts), and unquoted. The program lands there and nowhere else, for the
#     current user, and the folder is the one recorded; the uninstaller there removes it. An
#     install without /D= then upgrades the last of them: it replaces the program file and keeps
#     one entry.
#  3. While the installed program runs, a silent install into its folder, an upgrade, an install
#     into another folder (which would move it) and an uninstall each exit with a non-zero code and change no file, shortcut or registry value;
#     once the program has ended, the same commands succeed and the uninstaller removes the
#     installation from the chosen folder. Run in place with a file of the user's in the
#     folder, the uninstaller leaves that file where it is.
#  4. Both install modes: an install into another folder moves the installation there: the
#     earlier folder loses the installer's files (a folder holding the user's own files stays,
#     with them), the entry and the shortcut name the new folder, and the uninstall command
#     there removes everything. An install into the same folder again upgrades it in place.
#  5. Nothing of ours is left anywhere.
# Usage: installer_wine.sh RUNNER CPACK CPACK_CONFIG SHORTCUT_EXE WINTOOL_EXE WORK_DIR
# RUNNER runs a Windows program and returns its exit code (RUNNER PROGRAM.exe ARGS...), or runs a
# command with that runtime's wine and wineserver first on PATH (RUNNER --shell CMD ARGS...):
# tools/win64-run.sh or its 32-bit twin. Needs DISPLAY and an initialised WINEPREFIX.
set -u
runner=$1 cpack=$2 config=$3 shortcut=$4 wintool=$5 work=$6
export LC_ALL=C.UTF-8
# Wine would copy the new shortcut into the Linux desktop's menu; the test looks at Windows only.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
# The program's alphabet and is_password (this script's own checks below replace the file's).
. "$(dirname "$0")/../tools/x11_checks.sh"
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
user_start_menu='C:\users'"\\$(whoami)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs'
link="$user_start_menu\\$name.lnk"

win() { "$runner" "$@"; }
# Windows' name of a Unix path: drive Z: is the Unix root.
win_path() { local path=${1//\//\\}; echo "Z:$path"; }
wait_wine() { "$runner" --shell wineserver -w; }
# The shortcut $1 read back (target, then icon): a moment after the installer has ended, another
# of Wine's processes may still hold the new file, and the shell's link object cannot load it;
# tried a few times, with what the reader says each time it fails.
read_shortcut() {
  local try lines
  for try in 1 2 3 4 5; do
    lines=$(win "$shortcut" "$1") && { tr -d '\r' <<<"$lines"; return 0; }
    [ "$try" = 5 ] || sleep 1
  done
  return 1
}
# Drive C: is the prefix's drive_c folder.
unix_path() { local path=${1#[Cc]:}; echo "$drive_c${path//\\//}"; }
# The uninstall entry in a hive as reg.exe prints it, one "NAME TYPE VALUE" line per value
# (ASCII values only: reg.exe writes the console code page); empty when there is none.
reg_entry() {
  local listing
  listing=$(win reg.exe query "$1\\$key" 2>/dev/null) && tr -d '\r' <<<"$listing"
}
# A value from such a listing.
reg_value() { sed -n "s/^ *$2 *REG_[A-Z_]* *//p" <<<"$1"; }
# The entry in a hive as a .reg file holds it (reg.exe export writes UTF-16: every character,
# Cyrillic too); empty when there is none, which reg.exe says in its own words (English in the C
# locale). Any other failure, such as a reg.exe that Wine could not start, is tried again; after
# three tries it is printed in place of the entry, so that no comparison takes it for "none", and
# kept for the end of the test, which fails with it (two unread entries would compare equal).
reg_export() {
  local file="$work/entry.reg" said try
  for try in 1 2 3; do
    rm -f "$file"
    if said=$(win reg.exe export "$1\\$key" "$(win_path "$file")" /y 2>&1); then
      iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
      return 0
    fi
    grep -q 'Unable to find the specified registry key' <<<"$said" && return 0
    [ "$try" = 3 ] || sleep 1
  done
  echo "(the entry in $1 could not be read: $said)" | tee -a "$work/unread-entries"
}
# Wine keeps the registry in memory and writes it to user.reg and system.reg when its server
# ends; every line there that names the program, in either spelling.
registry_lines() {
  wait_wine
  # The Russian name as the registry files spell non-ASCII characters.
  grep -h -i -e kvirlind -e '\\x41a\\x432\\x438\\x440\\x43b\\x438\\x43d\\x434' \
    "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | sort
}
files() { find "$drive_c" -mindepth 1 -path "$drive_c/windows" -prune -o -print | sort; }
# Every copy of the program outside Wine's own folder.
program_files() { find "$drive_c" -path "$drive_c/windows" -prune -o -name kvirlind.exe -print; }
# Starts the installed program and waits for its window; PROGRAM_PID is its runner's process.
start_program() {
  win "$1" & PROGRAM_PID=$!
  win "$wintool" wait-main 20 >/dev/null && return 0
  kill "$PROGRAM_PID" 2>/dev/null; wait "$PROGRAM_PID"
  return 1
}
# Closes the program's window; the program ends with 0.
close_program() {
  win "$wintool" close || fail "$1: could not close the window"
  wait "$PROGRAM_PID"; local code=$?
  [ "$code" -eq 0 ] || fail "$1: program exit code $code"
}

# Runs a command line as a deployment tool runs the one the entry names, and returns its exit
# code: written into a batch file for cmd.exe, which waits for it (handed to cmd /c as one
# argument, its quotes would be escaped). A batch file is read in the console's code page: ASCII
# only.
run_command_line() {
  local batch="$work/command.bat"
  printf '@%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$1" >"$batch"
  win cmd.exe /c "$(win_path "$batch")"
}
# The licence as it is installed: the project's LICENSE with CRLF line ends.
licence="$work/LICENSE.txt"
sed 's/$/\r/' "$(dirname "$0")/../../LICENSE" >"$licence"
# What the installer and the uninstaller could change: the files outside Wine's own folder and
# the temporary folders (with their times and sizes), and the entry in both hives.
state() {
  find "$drive_c" -mindepth 1 \( -path "$drive_c/windows" -o -path '*/Temp' \) -prune \
    -o -printf '%p %s %T@\n' | sort
  reg_export HKCU
  reg_export HKLM
}
blocked() {  # blocked WHAT COMMAND...: exits non-zero and changes nothing
  local what=$1 code before
  shift
  before=$(state)
  "$@"; code=$?
  [ "$code" -ne 0 ] || fail "$what while the program runs: exit code 0"
  [ "$(state)" = "$before" ] || fail "$what while the program runs changed: $(diff <(echo "$before") <(state))"
  echo "$what while the program runs: exit code $code"
}
# Runs the silent uninstall command of the entry in hive $2 (read back as written) and checks
# that it returns 0 with the folder $3, the shortcut $4 and the entry gone the moment it returns.
registered_uninstall() {
  local what=$1 hive=$2 folder=$3 shortcut_file=$4 command code
  command=$(reg_value "$(reg_entry "$hive")" QuietUninstallString)
  [ -n "$command" ] || { fail "$what: no QuietUninstallString in $hive"; return; }
  run_command_line "$command"; code=$?
  [ "$code" -eq 0 ] || fail "$what: '$command' exit code $code"
  [ ! -e "$folder" ] || fail "$what: left when the uninstaller returned: $(find "$folder" | tr '\n' ' ')"
  [ ! -e "$shortcut_file" ] || fail "$what: the shortcut is left when the uninstaller returned"
  [ -z "$(reg_entry "$hive")" ] || fail "$what: the entry in $hive is left when the uninstaller returned"
}

files_before=$(files)
registry_before=$(registry_lines)

echo "=== 1. Both install modes"
for mode in CurrentUser AllUsers; do
  echo "--- /$mode"
  case $mode in
    CurrentUser) hive=HKCU other=HKLM start_menu=$user_start_menu ;;
    AllUsers)    hive=HKLM other=HKCU
                 start_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs' ;;
  esac

  win "$installer" /S "/$mode" || fail "/$mode: installer exit code $?"

  # The entry in the list of installed programs, in this mode's hive only.
  entry=$(reg_entry "$hive")
  location=$(reg_value "$entry" InstallLocation)
  [ -n "$location" ] || { fail "/$mode: no entry in $hive"; continue; }
  [ -z "$(reg_entry "$other")" ] || fail "/$mode: an entry in $other too"
  exe="$location\\kvirlind.exe"
  for pair in "DisplayVersion=1.0" "Publisher=Kvirlind" "DisplayIcon=$exe,0" \
              "UninstallString=\"$location\\Uninstall.exe\" /$mode _?=$location" \
              "QuietUninstallString=\"$location\\Uninstall.exe\" /$mode /S _?=$location"; do
    value=$(reg_value "$entry" "${pair%%=*}")
    [ "$value" = "${pair#*=}" ] || fail "/$mode: ${pair%%=*} is '$value', not '${pair#*=}'"
  done
  size=$(reg_value "$entry" EstimatedSize)
  [[ "$size" =~ ^0x[0-9a-f]+$ ]] && [ $((size)) -gt 100 ] || fail "/$mode: EstimatedSize '$size'"
  registry_lines | grep -q '"DisplayName"="\\x41a\\x432\\x438\\x440\\x43b\\x438\\x43d\\x434"' \
    || fail "/$mode: DisplayName is not $name"

  dir=$(unix_path "$location")
  [ -f "$dir/kvirlind.exe" ] && [ -f "$dir/Uninstall.exe" ] || fail "/$mode: files missing in $dir"
  cmp -s "$licence" "$dir/LICENSE.txt" || fail "/$mode: no licence (LICENSE.txt, CRLF) in $dir"
  case $mode in
    CurrentUser) [[ "$location" == *'\AppData\Local\Programs\Kvirlind' ]] ;;
    AllUsers)    [[ "$location" == *'\Program Files\Kvirlind' ]] ;;
  esac || fail "/$mode: installed in $location"

  # The shortcut: its target is the installed program, its icon the program's first icon.
  mode_link="$start_menu\\$name.lnk"
  [ -f "$(unix_path "$mode_link")" ] || fail "/$mode: no shortcut $mode_link"
  mapfile -t read_back < <(read_shortcut "$mode_link")
  [ "${read_back[0]:-}" = "$exe" ] || fail "/$mode: shortcut target '${read_back[0]:-}'"
  [ "${read_back[1]:-}" = "$exe,0" ] || fail "/$mode: shortcut icon '${read_back[1]:-}'"

  # The program started from the shortcut's target shows its window and ends with 0 on closing.
  # (Whatever else the shortcut names is not started: it might wait for a user.)
  if [ "${read_back[0]:-}" = "$exe" ] && start_program "${read_back[0]}"; then
    # A click with the box ticked leaves the shown password on the clipboard, read back by a
    # second Windows process.
    password=$(win "$wintool" copy | tr -d '\r')
    is_password "$password" 6 8 || fail "/$mode: the installed program shows '$password'"
    [ "$(win "$wintool" print | tr -d '\r')" = "$password" ] || fail "/$mode: the password is not on the clipboard"
    blocked "/$mode: the entry's silent uninstall" run_command_line "$(reg_value "$entry" QuietUninstallString)"
    close_program "/$mode"
  else
    fail "/$mode: no window from the shortcut's target"
  fi

  registered_uninstall "/$mode" "$hive" "$dir" "$(unix_path "$mode_link")"
done

echo "=== 2. A folder chosen with /D=, quoted or not, then an upgrade"
# Runs the installer silently with /D=FOLDER passed as HOW says, and returns its exit code:
#   quoted    "/D=FOLDER": how PowerShell and Wine pass an argument with spaces (Wine quotes
#             every argument that holds a space). NSIS alone would pass over it.
#   prompt    /D="FOLDER", as typed at a command prompt: the line goes through a batch file,
#             which cmd.exe passes on as it stands. A batch file is read in the console's code
#             page: ASCII folders only. NSIS alone would throw it away.
#   twice     "/D=OTHER" "/D=FOLDER": the last of several counts, and OTHER stays untouched.
#             Names with spaces, so that Wine quotes each word: unquoted, NSIS would read both
#             as one folder.
#   unquoted  /D=FOLDER, last on the line, spaces and all: handed over in words separated by
#             spaces, which Wine joins into the typed line. NSIS reads this one itself.
install_into() {
  local how=$1 folder=$2 batch="$work/install.bat" words
  case $how in
    quoted) win "$installer" /S "/D=$folder" ;;
    twice) win "$installer" /S "/D=$not_chosen" "/D=$folder" ;;
    prompt) printf '@"%s" /S /D="%s"\r\n@exit /b %%ERRORLEVEL%%\r\n' \
              "$(win_path "$installer")" "$folder" >"$batch"
            win cmd.exe /c "$(win_path "$batch")" ;;
    unquoted) read -ra words <<<"/S /D=$folder"
              win "$installer" "${words[@]}" ;;
  esac
}
parents=()  # of the chosen folders, as patterns for grep: made for them, left empty (stage 5)
not_chosen='C:\Not Chosen Test\Kvirlind'  # the first of two /D= words
# Each way into a folder of its own, uninstalled from there; the unquoted one, the last, stays
# installed for the upgrade and stage 3.
for way in 'quoted C:\Program Files Test\Квирлинд Q' 'prompt C:\Tools Test\Kvirlind Q' \
           'twice C:\Second Test\Квирлинд T' 'unquoted C:\Мои программы\Квирлинд'; do
  how=${way%% *} chosen=${way#* }
  dir=$(unix_path "$chosen")
  parents+=(-e "^$(dirname "$dir")\$")
  echo "--- $how: $chosen"
  install_into "$how" "$chosen" || fail "$how /D=: installer exit code $?"
  [ -f "$dir/kvirlind.exe" ] && [ -f "$dir/Uninstall.exe" ] || fail "$how /D=: files missing in $dir"
  [ "$(program_files)" = "$dir/kvirlind.exe" ] || fail "$how /D=: the program is at $(program_files)"
  [ ! -e "$(unix_path "$not_chosen")" ] || fail "$how /D=: the installer wrote into $not_chosen"
  # Without a mode on the command line, the installer installs for the current user.
  entry=$(reg_export HKCU)
  [ -n "$entry" ] || fail "$how /D=: no entry in HKCU"
  recorded=${chosen//\\/\\\\}  # as a .reg file writes a backslash
  for value in "\"InstallLocation\"=\"$recorded\"" \
               "\"UninstallString\"=\"\\\"$recorded\\\\Uninstall.exe\\\" /CurrentUser _?=$recorded\""; do
    grep -qxF "$value" <<<"$entry" || fail "$how /D=: the entry lacks $value: $entry"
  done
  [ "$how" = unquoted ] && break
  win "$chosen\\Uninstall.exe" /S || fail "$how /D=: uninstaller exit code $?"
  wait_wine
  [ ! -e "$dir" ] || fail "$how /D=: left behind: $(find "$dir" | tr '\n' ' ')"
  [ ! -e "$(unix_path "$link")" ] || fail "$how /D=: the shortcut is left"
  [ -z "$(reg_export HKCU)" ] || fail "$how /D=: the entry in HKCU is left"
done
[ -z "$(reg_export HKLM)" ] || fail "/D= without a mode: an entry in HKLM"
# The shortcut's icon names the program there. (Its target does not read back whole: Wine stores the
# target's folder names in the ANSI code page, where Cyrillic letters read back as "?".)
mapfile -t read_back < <(read_shortcut "$link")
[ "${read_back[1]:-}" = "$chosen\\kvirlind.exe,0" ] || fail "/D=: shortcut icon '${read_back[1]:-}'"
read -ra install_here <<<"/S /D=$chosen"

# An older program file in its place: an install without /D= finds the installation and
# replaces it.
cp "$dir/kvirlind.exe" "$work/kvirlind.exe"
printf 'an older program' >"$dir/kvirlind.exe"
win "$installer" /S || fail "upgrade: installer exit code $?"
cmp -s "$work/kvirlind.exe" "$dir/kvirlind.exe" || fail "upgrade: the program file was not replaced"
[ "$(reg_export HKCU)" = "$entry" ] || fail "upgrade: the entry changed: $(reg_export HKCU)"
[ -z "$(reg_export HKLM)" ] || fail "upgrade: a second entry, in HKLM"
[ "$(program_files)" = "$dir/kvirlind.exe" ] || fail "upgrade: the program is at $(program_files)"

echo "=== 3. With the program running"
read -ra uninstall_in_place <<<"/S _?=$chosen"  # the last on the line, like /D=
if start_program "$chosen\\kvirlind.exe"; then
  blocked "install" win "$installer" "${install_here[@]}"
  blocked "upgrade" win "$installer" /S
  blocked "install into another folder" win "$installer" /S "/D=C:\Other Test\Kvirlind"
  # Run in place (_?=), as the entry's commands run it, the uninstaller returns its own exit
  # code.
  blocked "uninstall" win "$chosen\\Uninstall.exe" "${uninstall_in_place[@]}"
  close_program "running"
else
  fail "running: no window from $chosen\\kvirlind.exe"
fi
wait_wine
win "$installer" "${install_here[@]}" || fail "install after the program ended: exit code $?"
win "$installer" /S || fail "upgrade after the program ended: exit code $?"
win "$chosen\\Uninstall.exe" /S || fail "uninstall after the program ended: exit code $?"
wait_wine
[ ! -e "$dir" ] || fail "uninstall: left behind: $(find "$dir" | tr '\n' ' ')"
[ ! -e "$(unix_path "$link")" ] || fail "uninstall: the shortcut is left"
[ -z "$(reg_export HKCU)" ] || fail "uninstall: the entry in HKCU is left"
# Run in place with a file of the user's in the folder, the uninstaller leaves that file and the
# folder and removes the rest but its own file, which goes at the next restart (Wine moves no
# running program's file, and the folder is not moved with the user's file in it).
win "$installer" "${install_here[@]}" || fail "install again: exit code $?"
printf 'my own notes' >"$dir/notes.txt"
win "$chosen\\Uninstall.exe" "${uninstall_in_place[@]}"; code=$?
# 3010, done but for a restart; a Unix exit status keeps its low 8 bits, 194.
[ "$code" -eq $((3010 % 256)) ] || fail "uninstall with the user's file in the folder: exit code $code"
[ "$(cat "$dir/notes.txt" 2>/dev/null)" = 'my own notes' ] || fail "uninstall: the user's file is gone"
[ ! -e "$dir/kvirlind.exe" ] && [ ! -e "$dir/LICENSE.txt" ] \
  || fail "uninstall with the user's file in the folder: left: $(find "$dir" -mindepth 1 -printf '%f ')"
[ -z "$(reg_export HKCU)" ] || fail "uninstall with the user's file in the folder: the entry in HKCU is left"
wait_wine
rm -r "$dir"

echo "=== 4. Another folder moves the installation; the same folder upgrades it"
# The earlier installation: in the mode's own folder ("-"), or in a folder that holds a file of
# the user's besides, which stays with that file.
for row in 'CurrentUser -' 'AllUsers C:\Shared Test\Kvirlind'; do
  read -r mode earlier <<<"$row"
  echo "--- /$mode"
  case $mode in
    CurrentUser) hive=HKCU start_menu=$user_start_menu ;;
    AllUsers)    hive=HKLM start_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs' ;;
  esac
  mode_link="$start_menu\\$name.lnk"
  user_file=
  if [ "$earlier" = - ]; then
    win "$installer" /S "/$mode"
  else
    parents+=(-e "^$(dirname "$(unix_path "$earlier")")\$")
    win "$installer" /S "/$mode" "/D=$earlier"
  fi || fail "/$mode: first install: exit code $?"
  earlier=$(reg_value "$(reg_entry "$hive")" InstallLocation)
  earlier_dir=$(unix_path "$earlier")
  [ -f "$earlier_dir/kvirlind.exe" ] || fail "/$mode: no program in $earlier_dir"
  [ "$row" = "$mode -" ] || { user_file="$earlier_dir/notes.txt"; printf 'my own notes' >"$user_file"; }

  later='C:\Tools Test\Kvir lind'
  later_dir=$(unix_path "$later")
  win "$installer" /S "/$mode" "/D=$later" || fail "/$mode: install into $later: exit code $?"
  [ "$(program_files)" = "$later_dir/kvirlind.exe" ] || fail "/$mode: moved: the program is at $(program_files)"
  [ -f "$later_dir/Uninstall.exe" ] && cmp -s "$licence" "$later_dir/LICENSE.txt" \
    || fail "/$mode: moved: files missing in $later_dir"
  if [ -n "$user_file" ]; then
    [ "$(find "$earlier_dir" -mindepth 1 -printf '%f ')" = 'notes.txt ' ] && [ "$(cat "$user_file")" = 'my own notes' ] \
      || fail "/$mode: moved: the earlier folder holds '$(find "$earlier_dir" -mindepth 1 -printf '%f ')', not the user's file alone"
  else
    [ ! -e "$earlier_dir" ] || fail "/$mode: moved: left behind: $(find "$earlier_dir" | tr '\n' ' ')"
  fi
  entry=$(reg_entry "$hive")
  [ "$(reg_value "$entry" InstallLocation)" = "$later" ] || fail "/$mode: moved: the entry names '$(reg_value "$entry" InstallLocation)'"
  mapfile -t read_back < <(read_shortcut "$mode_link")
  [ "${read_back[0]:-}" = "$later\\kvirlind.exe" ] || fail "/$mode: moved: shortcut target '${read_back[0]:-}'"

  # The same folder again: the program file is replaced there and the entry stays as it was.
  printf 'an older program' >"$later_dir/kvirlind.exe"
  win "$installer" /S "/$mode" "/D=$later" || fail "/$mode: install into $later again: exit code $?"
  cmp -s "$work/kvirlind.exe" "$later_dir/kvirlind.exe" || fail "/$mode: again: the program file was not replaced"
  [ "$(program_files)" = "$later_dir/kvirlind.exe" ] || fail "/$mode: again: the program is at $(program_files)"
  [ -f "$later_dir/Uninstall.exe" ] && [ -f "$later_dir/LICENSE.txt" ] || fail "/$mode: again: files missing in $later_dir"
  [ "$(reg_entry "$hive")" = "$entry" ] || fail "/$mode: again: the entry changed: $(reg_entry "$hive")"

  registered_uninstall "/$mode: moved" "$hive" "$later_dir" "$(unix_path "$mode_link")"
  if [ -n "$user_file" ]; then
    [ "$(find "$earlier_dir" -mindepth 1 -printf '%f ')" = 'notes.txt ' ] || fail "/$mode: the uninstaller changed the earlier folder"
    rm -r "$earlier_dir"
  fi
done
parents+=(-e "^$(dirname "$later_dir")\$")

echo "=== 5. Nothing left"
# No file outside Wine's own folder except NSIS's empty working folders in the temporary folder
# (an uninstaller cannot remove the folder it runs from), the uninstallers that ran in place,
# each moved out of its folder into its own temporary folder (in the folder that held it: Wine
# moves no running program's file) to go at the next restart, the user's program folder (a folder
# of Windows that a fresh prefix makes on the first per-user install) and the empty folders that
# held the chosen ones (made for them, but the uninstaller removes only its own folder); and no
# registry line naming the program that was not there before.
new_files=$(comm -13 <(echo "$files_before") <(files))
left=$(grep -v -x -e '.*/Temp/~nsu[0-9A-Za-z]*\.tmp' -e '.*/AppData/Local/Programs' \
       -e '.*/Temp/ns[0-9A-Za-z]*\.tmp\(/removed\)\?\(/Uninstall\.exe\)\?' \
       "${parents[@]}" <<<"$new_files")
[ -z "$left" ] || fail "files left: $left"
while read -r d; do
  [ -z "$(ls -A "$d")" ] || fail "files left in $d: $(ls -A "$d")"
done < <(grep -e '/Temp/~nsu' "${parents[@]}" <<<"$new_files")
registry_left=$(comm -13 <(echo "$registry_before") <(registry_lines))
[ -z "$registry_left" ] || fail "registry lines left: $registry_left"

[ ! -s "$work/unread-entries" ] || fail "reg.exe could not read an entry: $(cat "$work/unread-entries")"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
