#!/usr/bin/env bash
# Checks that program files hold no test hook: none of the names below among their symbols, their
# strings or, for a program linked without symbols, its linker map (where each of its functions
# comes from). Tests reach the programs from outside (faults of the system, the widgets found by
# their own means); a name here in a program means a test hook was compiled in.
# Usage: check_test_hooks.sh PROGRAM [LINKER_MAP]...   (an ELF program, or a Windows .exe with its .map)
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check_test_hooks.sh PROGRAM [LINKER_MAP]..." >&2; exit 2; }
# Any name that says it is for tests, and whole names of the accessors tests used to take from
# the widget sets: as written, or mangled (its length before it: 8QtWidget), as in the sections
# of a linker map.
names=(QtWidget QtRadioItem Win32Window Win32RadioItem Win32ApplicationWindow platform_id_injected SetRandomWordSource)
pattern='Testing|TestOnly'
for name in "${names[@]}"; do pattern+="|\\b$name\\b|[^0-9]${#name}$name"; done
found=0
for file in "$@"; do
  [ -f "$file" ] || { echo "check_test_hooks.sh: no file $file" >&2; exit 2; }
  # Symbols demangled, strings demangled where they are symbol names.
  {
    if [[ $(head -c4 "$file" | od -An -tx1 | tr -d ' ') == 7f454c46 ]]; then nm -C "$file" 2>/dev/null || true; fi
    strings -a "$file" | c++filt
  } >"${TMPDIR:-/tmp}/check_test_hooks.$$"
  if hits=$(grep -E "$pattern" "${TMPDIR:-/tmp}/check_test_hooks.$$" | sort -u | head -20) && [ -n "$hits" ]; then
    echo "$file holds test hooks:"
    while IFS= read -r hit; do echo "  $hit"; done <<<"$hits"
    found=1
  else
    echo "$file: no test hook"
  fi
  rm -f "${TMPDIR:-/tmp}/check_test_hooks.$$"
done
exit "$found"
