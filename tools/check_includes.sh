#!/usr/bin/env bash
# Checks the layering of the sources through their #include lines: no loop between file pairs
# (a header and its source count as one), the generator takes nothing from the component layer
# but its exception types, the layer's core includes no widget set, the application object stands
# above the forms and controls (nothing else of the layer includes it), and a widget set includes
# nothing of the program above the layer and of the layer only what the allow-list below names.
# Prints the pair-to-pair edges with -v.
# Usage: tools/check_includes.sh [-v]
set -u
cd "$(dirname "$0")/.." || exit 1
verbose=${1:-}
status=0
problem() { echo "FAILED: $*"; status=1; }

# "a/b.cpp: a/c.h" for every quoted include of our own sources that names a file of the tree.
includes() {
  for file in $(git ls-files 'app/*.cpp' 'app/*.h' 'ui/*.cpp' 'ui/*.h' 'gen/*.cpp' 'gen/*.h' 'toolkit/*.cpp' 'toolkit/*.h'); do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
      while read -r target; do [ -f "$target" ] && echo "$file: $target"; done
  done
}
edges=$(includes)

# Pairs: the path without its extension.
pairs=$(sed -E 's/\.(cpp|h): /: /; s/\.(cpp|h)$//' <<<"$edges" | awk -F': ' '$1 != $2' | sort -u)
[ "$verbose" = -v ] && echo "$pairs"
if ! loop=$(awk -F': ' '{print $1, $2}' <<<"$pairs" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
  problem "a loop of includes between file pairs:"
  echo "$loop"
fi

bad=$(grep -E '^gen/' <<<"$edges" | grep -E ': toolkit/' | grep -v ': toolkit/exceptions.h$')
[ -z "$bad" ] || problem "the generator includes more of the component layer than its exception types:"$'\n'"$bad"
bad=$(grep -E '^toolkit/[^/]+: ' <<<"$edges" | grep -E ': toolkit/(qt|win32)/')
[ -z "$bad" ] || problem "the core of the component layer includes a widget set:"$'\n'"$bad"
bad=$(grep -E '^toolkit/' <<<"$edges" | grep -E ': toolkit/application\.h$' | grep -v '^toolkit/application\.cpp:')
[ -z "$bad" ] || problem "the layer below the application object includes it:"$'\n'"$bad"
bad=$(grep -E '^toolkit/(qt|win32)/' <<<"$edges" | grep -E ': (app|ui|gen)/')
[ -z "$bad" ] || problem "a widget set includes the program above the layer:"$'\n'"$bad"
# What a widget set may include of the layer: the contract, by kind, and its entry point, the
# plain types it names (places and sizes, keys, the checked icon), the exception types and the
# text helpers.
allowed='native_application|native_controls|native_clipboard|widgetset|geometry|keyboard|icon|exceptions|text_utils'
bad=$(grep -E '^toolkit/(qt|win32)/' <<<"$edges" | grep -E ': toolkit/[^/]+$' | grep -vE ": toolkit/($allowed)\.h$")
[ -z "$bad" ] || problem "a widget set includes more of the layer than the contract and its plain helpers ($allowed):"$'\n'"$bad"
bad=$(grep -E '^toolkit/qt/' <<<"$edges" | grep -E ': toolkit/win32/'; grep -E '^toolkit/win32/' <<<"$edges" | grep -E ': toolkit/qt/')
[ -z "$bad" ] || problem "one widget set includes the other:"$'\n'"$bad"

[ "$status" = 0 ] && echo "includes: $(wc -l <<<"$pairs") pair-to-pair edges, no loop, layers straight"
exit "$status"
