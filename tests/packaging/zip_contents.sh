#!/usr/bin/env bash
# The Windows ZIP made by CPack from this build: one folder with the program, the read-me and the
# licence (whose notice goes with every copy), and nothing else. The read-me opens readable in
# the Notepad of older Windows, which takes a file for UTF-8 only when it starts with the
# byte-order mark and ends lines only at CRLF: README.txt is UTF-8 with the mark, CRLF after
# every line and no other line end. LICENSE.txt is the project's LICENSE with CRLF line ends.
# Usage: zip_contents.sh CPACK CPACK_CONFIG WORK_DIR
set -u
cpack=$1 config=$2 work=$3
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work" || { echo "FAIL: no work folder $work"; exit 1; }
"$cpack" -G ZIP --config "$config" -B "$work/packages" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack -G ZIP"; exit 1; }
zip=$(ls "$work"/packages/kvirlind-*.zip 2>/dev/null)
[ -f "$zip" ] || { echo "FAIL: no ZIP in $work/packages"; exit 1; }
(cd "$work" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
folder=$(basename "$zip" .zip)
entries=$(cmake -E tar tf "$zip" | tr '\n' ' ')
[ "$entries" = "$folder/LICENSE.txt $folder/README.txt $folder/kvirlind.exe " ] \
  || fail "the ZIP holds $entries"
sed 's/$/\r/' "$(dirname "$0")/../../LICENSE" | cmp -s - "$work/$folder/LICENSE.txt" \
  || fail "LICENSE.txt is not the licence with CRLF line ends"
readme=$(ls "$work"/kvirlind-*/README.txt 2>/dev/null)
[ -f "$readme" ] || { echo "FAIL: no README.txt in $zip"; exit 1; }

[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "README.txt does not start with the UTF-8 byte-order mark"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null 2>&1 || fail "README.txt is not UTF-8"
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme")
[ "$lines" -gt 10 ] || fail "README.txt has only $lines lines"
[ "$crlf" -eq "$lines" ] || fail "only $crlf of the $lines lines of README.txt end with CRLF"
[ -z "$(tail -c 1 "$readme")" ] || fail "README.txt does not end with a line end"
# No CR but those of the CRLFs.
[ "$(tr -cd '\r' <"$readme" | wc -c)" -eq "$crlf" ] || fail "README.txt has a CR outside CRLF"
grep -q "Квирлинд 1.0" "$readme" || fail "README.txt lacks its Russian title"

[ "$failures" -eq 0 ] || exit 1
echo "ok: $readme, $lines lines"
