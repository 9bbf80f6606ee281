#!/usr/bin/env bash
# Builds the Debian package the Debian way (dpkg-buildpackage, debhelper) from
# a copy of the project's files, so the source folder stays clean: the .deb,
# its -dbgsym, the .buildinfo, .changes and the build log land in OUT.
set -euo pipefail
SOURCE=$(cd "${1:?source folder of the project}" && pwd)
OUT=${2:?folder for the package, such as build/debian}
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dpkg-parsechangelog dh git; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
version=$(dpkg-parsechangelog -l "$SOURCE/debian/changelog" -S Version)
project_version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$SOURCE/CMakeLists.txt")
[[ $version == "$project_version" ]] ||
    fail "debian/changelog is at $version, the project at $project_version"

# The files a clean clone has (and new ones not yet committed), nothing built.
tree=$OUT/src/brevora-lite-$version
rm -rf "$OUT/src" "$OUT"/*.deb "$OUT"/*.ddeb "$OUT"/*.buildinfo "$OUT"/*.changes
mkdir -p "$tree"
(cd "$SOURCE" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"

echo "dpkg-buildpackage -us -uc -b in $tree (log: $OUT/build.log)"
jobs=$(nproc 2>/dev/null || echo 2)
export DEB_BUILD_OPTIONS="parallel=$jobs"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) > "$OUT/build.log" 2>&1; then
    tail -n 40 "$OUT/build.log" >&2
    fail "dpkg-buildpackage failed"
fi
mv "$OUT"/src/*.deb "$OUT"/src/*.buildinfo "$OUT"/src/*.changes "$OUT"/
shopt -s nullglob
ddebs=("$OUT"/src/*.ddeb)
[[ ${#ddebs[@]} -eq 0 ]] || mv "${ddebs[@]}" "$OUT"/
rm -rf "$OUT/src"
ls -l "$OUT"/*.deb
