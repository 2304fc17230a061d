#!/usr/bin/env bash
# Makes a release of the checked-out commit: the packages of the project's version (the 32-bit
# Windows ZIP and installer, the Debian package), each built twice in fresh folders from a copy of
# the clean checkout and compared byte for byte (tests/packaging/reproducible.sh), then written
# with their SHA-256 sums (SHA256SUMS, for `sha256sum -c`) into build/release/.
#
# The version has one place, `project(kvirlind VERSION ...)` in CMakeLists.txt: the packages take
# it from there, and the newest entries of CHANGELOG.md, of the Debian changelog (which the
# package carries gzipped) and of the AppStream metainfo must name it, with the same date, no
# older than the last change besides them. The tag is v<version>.
# Usage: release.sh [--tag]
#   --tag   also makes the annotated tag v<version> on this commit; nothing is ever pushed
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
root=$PWD
make_tag=0
case ${1:-} in
"") ;;
--tag) make_tag=1 ;;
*) echo "usage: $0 [--tag]" >&2; exit 2 ;;
esac
fail() { echo "release: $*" >&2; exit 1; }

# Only what is committed goes into a release.
changes=$(git status --porcelain)
[ -z "$changes" ] || fail "refused: the checkout has changes that are not committed (commit or stash them first):"$'\n'"$changes"
commit=$(git rev-parse HEAD)

version=$(sed -n 's/^project(kvirlind VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "CMakeLists.txt names no version in project(kvirlind VERSION ...)"
tag=v$version
echo "Kvirlind $version, commit $commit"

# The notes of the release name its version, on one day.
newest=$(grep -m1 '^## ' CHANGELOG.md || true)
heading='^## ([0-9][0-9.]*) \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$'
[[ $newest =~ $heading ]] || fail "CHANGELOG.md: the newest entry's heading is not '## <version> (<yyyy-mm-dd>)': ${newest:-none}"
[ "${BASH_REMATCH[1]}" = "$version" ] ||
  fail "CHANGELOG.md: the newest entry is ${BASH_REMATCH[1]}, but the project's version is $version"
day=${BASH_REMATCH[2]}

debian=packaging/linux/changelog
debian_version=$(dpkg-parsechangelog -l "$debian" -S Version) || fail "$debian: dpkg-parsechangelog cannot read it"
[ "$debian_version" = "$version" ] ||
  fail "$debian: the newest entry is $debian_version, but the project's version is $version"
debian_time=$(dpkg-parsechangelog -l "$debian" -S Timestamp)
debian_day=$(date -u -d "@$debian_time" +%F)
[ "$debian_day" = "$day" ] || fail "$debian: the newest entry is dated $debian_day, CHANGELOG.md's $day"
notes=(CHANGELOG.md "$debian" packaging/linux/example.kvirlind.kvirlind.metainfo.xml.in)
exclusions=()
for file in "${notes[@]}"; do exclusions+=(":(exclude)$file"); done
last_change=$(git log -1 --format='%ct %h' -- . "${exclusions[@]}")
if [ "${last_change%% *}" -gt "$debian_time" ]; then
  fail "$debian: the newest entry ($(date -u -d "@$debian_time" -R)) is older than the last change," \
    "commit ${last_change#* } ($(date -u -d "@${last_change%% *}" -R)): date it anew"
fi

metainfo=packaging/linux/example.kvirlind.kvirlind.metainfo.xml.in
release=$(grep -m1 -o '<release [^>]*>' "$metainfo" || true)
[[ $release == *'version="@PROJECT_VERSION@"'* || $release == *"version=\"$version\""* ]] ||
  fail "$metainfo: the newest release is not $version: ${release:-none}"
[[ $release == *"date=\"$day\""* ]] || fail "$metainfo: the newest release is not dated $day: $release"
echo "ok: CHANGELOG.md, $debian and $metainfo name $version of $day"

if git rev-parse -q --verify "refs/tags/$tag" >/dev/null; then
  tagged=$(git rev-parse "refs/tags/$tag^{commit}")
  [ "$tagged" = "$commit" ] || fail "the tag $tag exists already, on commit $tagged"
fi

# The packages, built twice from a copy of the checkout in fresh folders, compared, and the first
# build's kept.
out=$root/build/release
rm -rf "$out"
bash tests/packaging/reproducible.sh --keep "$out" "$root"

architecture=$(dpkg --print-architecture)
zip=kvirlind-$version-win32.zip installer=kvirlind-$version-win32.exe deb=kvirlind_${version}_$architecture.deb
expected=$(printf '%s\n' "$deb" "$installer" "$zip" | LC_ALL=C sort)
found=$(cd "$out" && LC_ALL=C ls)
[ "$found" = "$expected" ] || fail "build/release holds ${found//$'\n'/ } instead of ${expected//$'\n'/ }"
[ "$(dpkg-deb -f "$out/$deb" Version)" = "$version" ] || fail "$deb: its Version is not $version"
# The package's changelog is the Debian changelog of the sources, gzipped by the build.
dpkg-deb --fsys-tarfile "$out/$deb" | tar -xOf - ./usr/share/doc/kvirlind/changelog.gz | gzip -dc |
  cmp -s - "$debian" || fail "$deb: its changelog.gz is not $debian"
entries=$(cmake -E tar tf "$out/$zip")
grep -qx "kvirlind-$version-win32/kvirlind.exe" <<<"$entries" ||
  fail "$zip: no kvirlind-$version-win32/kvirlind.exe in it"

(cd "$out" && sha256sum -- "$zip" "$installer" "$deb" >SHA256SUMS && sha256sum -c --quiet SHA256SUMS) ||
  fail "the sums in build/release/SHA256SUMS do not check"
# Building wrote nothing into the checkout.
[ -z "$(git status --porcelain)" ] || fail "the build changed the checkout:"$'\n'"$(git status --porcelain)"

echo
echo "Kvirlind $version in $out:"
cat "$out/SHA256SUMS"
if [ "$make_tag" = 1 ]; then
  if git rev-parse -q --verify "refs/tags/$tag" >/dev/null; then
    echo "The tag $tag names this commit already."
  else
    git tag -a "$tag" -m "Kvirlind $version" "$commit"
    echo "Tagged $tag (not pushed): git push origin $tag"
  fi
else
  echo "To tag this commit: git tag -a $tag -m 'Kvirlind $version' $commit"
fi
echo "Done in $((SECONDS / 60)) min $((SECONDS % 60)) s."
