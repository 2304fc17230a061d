#!/usr/bin/env bash
# The real program under Wine, keys held on its button from X11: the X server repeats a held
# key, and Enter or Space held for 2.5 s still makes exactly one password (read with xclip).
# Usage: held_keys_x11.sh WINE_LOADER KVIRLIND_EXE (needs DISPLAY and WINEPREFIX)
set -u
export LC_ALL=C.UTF-8
wine=$1 exe=$2
work=$(mktemp -d)
. "$(dirname "$0")/../tools/x11_checks.sh"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

check "the X server repeats held keys" bash -c "xset q | grep -q 'auto repeat:  on'"
"$wine" "$exe" & pid=$!
window=$(windows_named "Квирлинд") || { fail "the window appears"; exit 1; }
key Tab Tab space shift+Tab   # tick the box, back to the button
for held in Return space; do
  echo -n "none-yet" | xclip -selection clipboard -i
  sleep 0.5   # Wine takes the X11 selection's change into its own clipboard
  xdotool windowfocus --sync "$window"
  seen="$work/seen-$held"
  : >"$seen"
  xdotool keydown "$held"
  for _ in $(seq 25); do clipboard >>"$seen"; echo >>"$seen"; sleep 0.1; done
  xdotool keyup "$held"
  # The click comes with the release; then nothing more for a second.
  for _ in $(seq 50); do [ "$(clipboard)" != none-yet ] && break; sleep 0.1; done
  for _ in $(seq 10); do clipboard >>"$seen"; echo >>"$seen"; sleep 0.1; done
  passwords=$(grep -v -e "^$" -e "^none-yet$" "$seen" | sort -u)
  check "$held held for 2.5 s on the button: exactly one password (got $(echo -n "$passwords" | grep -c .))" \
    [ "$(echo -n "$passwords" | grep -c .)" = 1 ]
  check "$held held: what it copied is a password" is_password "$(clipboard)" 6 8
done
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
