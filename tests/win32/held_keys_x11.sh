#!/usr/bin/env bash
# The real program under Wine, keys held on its button from X11: the X server repeats a held
# key, and Enter or Space held for 2.5 s still makes exactly one password (read with xclip).
# Usage: held_keys_x11.sh RUNNER KVIRLIND_EXE (needs DISPLAY and WINEPREFIX)
# RUNNER runs a Windows program in a Windows runtime: tools/win64-run.sh or tools/win32-run.sh.
set -u
export LC_ALL=C.UTF-8
run=$1 exe=$2
. "$(dirname "$0")/../tools/x11_checks.sh"
trap 'kill "$pid" 2>/dev/null' EXIT

check "the X server repeats held keys" bash -c "xset q | grep -q 'auto repeat:  on'"
"$run" "$exe" & pid=$!
window=$(windows_named "Квирлинд") || { fail "the window appears"; exit 1; }
key Tab Tab space shift+Tab   # tick the box, back to the button
held_keys_click_once 0.5   # Wine takes the X11 selection's change into its own clipboard
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
