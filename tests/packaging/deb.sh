#!/usr/bin/env bash
# Checks the Debian package that build_deb.sh made, without installing it:
# lintian (no error, no warning), the control fields, the file list, the
# maintainer scripts, every file as unpacked into a temporary root (desktop
# entry, metainfo, icons, manual page, the binary and its debugging symbols),
# and the program's --help and --version without a display.
set -uo pipefail
SOURCE=${1:?source folder of the project}
DEBS=${2:?folder with the built packages, such as build/debian}
id=example.corvane.BrevoraLite
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-parsechangelog lintian desktop-file-validate appstreamcli identify readelf ldd man; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done
version=$(dpkg-parsechangelog -l "$SOURCE/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=$DEBS/brevora-lite_${version}_${arch}.deb
dbgsym=$DEBS/brevora-lite-dbgsym_${version}_${arch}.deb
changes=$DEBS/brevora-lite_${version}_${arch}.changes
for file in "$deb" "$dbgsym" "$changes"; do
    [[ -f $file ]] || fail "$file not found: run tests/packaging/build_deb.sh first"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lintian over everything the build made; overrides, if any, carry their reason.
echo "lintian $(basename "$changes"):"
lintian --display-info --fail-on error,warning "$changes" > "$work/lintian.log" 2>&1
status=$?
sed 's/^/  /' "$work/lintian.log"
[[ $status -eq 0 ]] || fail "lintian reports errors or warnings (status $status)"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brevora-lite ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Section) == non-free/utils ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
[[ $(field Installed-Size) =~ ^[0-9]+$ ]] || fail "Installed-Size: $(field Installed-Size)"
echo "Installed-Size: $(field Installed-Size) KiB; Depends: $(field Depends); Recommends: $(field Recommends)"
# relation FIELD PACKAGE: PACKAGE is one of the alternatives FIELD lists.
relation() {
    local list
    list=", $(field "$1" | tr -d '\n' | sed 's/ *| */, /g'),"
    [[ "$list" == *", $2,"* || "$list" == *", $2 ("* ]]
}
# The libraries, as dpkg-shlibdeps works them out from the binary, and the
# faces the windows are laid out for (metric-compatible with Arial).
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 fonts-liberation; do
    relation Depends "$dependency" || fail "Depends lacks $dependency: $(field Depends)"
done
# Wanted but not needed: the calligraphic face of one label, Qt's Wayland
# platform (XWayland serves without it) and the end-of-pass sound through
# the sound server.
for recommendation in fonts-urw-base35 qt6-wayland libcanberra-pulse; do
    relation Recommends "$recommendation" || fail "Recommends lacks $recommendation: $(field Recommends)"
    ! relation Depends "$recommendation" || fail "Depends names $recommendation"
done

# Exactly these files, all under /usr, owned by root.
expected_files="./usr/bin/brevora-lite
./usr/share/applications/$id.desktop"
for size in 128 16 22 24 32 48 64; do
    expected_files+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected_files+="
./usr/share/doc/brevora-lite/changelog.gz
./usr/share/doc/brevora-lite/copyright
./usr/share/man/man1/brevora-lite.1.gz
./usr/share/metainfo/$id.metainfo.xml"
listing=$(dpkg-deb -c "$deb")
files=$(grep -v '^d' <<<"$listing" | awk '{print $6}' | LC_ALL=C sort)
expected_files=$(LC_ALL=C sort <<<"$expected_files")
[[ "$files" == "$expected_files" ]] ||
    fail "package files differ:
$(diff <(printf '%s\n' "$expected_files") <(printf '%s\n' "$files"))"
owners=$(awk '{print $2}' <<<"$listing" | sort -u)
[[ "$owners" == root/root ]] || fail "files not owned by root: $owners"
while read -r mode _ _ _ _ path; do
    want=-rw-r--r--
    [[ $path == ./usr/bin/* ]] && want=-rwxr-xr-x
    [[ $mode == "$want" ]] || fail "$path has mode $mode, not $want"
done < <(grep -v '^d' <<<"$listing")

# Maintainer scripts, if the package has any: runnable and well-formed.
control=$work/control
dpkg-deb -e "$deb" "$control" || fail "dpkg-deb -e"
for script in preinst postinst prerm postrm config; do
    [[ -e "$control/$script" ]] || continue
    [[ -x "$control/$script" ]] || fail "$script is not executable"
    interpreter=$(head -n 1 "$control/$script")
    [[ $interpreter == '#!/bin/sh'* || $interpreter == '#!/bin/bash'* ]] || fail "$script starts with $interpreter"
    "${interpreter#\#!}" -n "$control/$script" || fail "$script does not parse"
done

# The files, unpacked into a temporary root.
tree=$work/tree
dpkg-deb -x "$deb" "$tree" || fail "dpkg-deb -x"
(cd "$tree" && md5sum --quiet -c "$control/md5sums") || fail "md5sums do not match the files"
desktop=$tree/usr/share/applications/$id.desktop
metainfo=$tree/usr/share/metainfo/$id.metainfo.xml
# Hints count as failures too: the entry must be clean.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
# Warnings fail here as errors do; infos pass. The tree check also finds the desktop entry.
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$tree" 2>&1) || fail "appstreamcli validate-tree: $out"
# The entry starts the packaged binary and names the packaged icon; the release is this version.
grep -qx "Exec=brevora-lite" "$desktop" || fail "Exec is not brevora-lite"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $id.desktop"
# Each icon is a PNG of the size its folder names.
for icon in "$tree"/usr/share/icons/hicolor/*/apps/"$id".png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    got=$(identify -format '%m %wx%h' "$icon" 2>&1) || fail "$icon: $got"
    [[ $got == "PNG $size" ]] || fail "${icon#"$tree"} is $got, not PNG $size"
done

binary=$tree/usr/bin/brevora-lite
type=$(readelf -h "$binary" | awk '/Type:/{print $2}')
[[ $type == DYN ]] || fail "the packaged binary is an ELF file of type $type, not a position-independent one"
# No path into the build folder, no debugging sections, no compiler notes.
if readelf -d "$binary" | grep -qE 'R(UN)?PATH'; then
    fail "the packaged binary keeps a run path: $(readelf -d "$binary" | grep -E 'R(UN)?PATH')"
fi
sections=$(readelf -S -W "$binary")
! grep -q '\.debug_info' <<<"$sections" || fail "the packaged binary is not stripped"
! grep -q '\.comment' <<<"$sections" || fail "the packaged binary keeps a .comment section"
# Its debugging information is in the -dbgsym package, found by build id.
build_id=$(readelf -n "$binary" | awk '/Build ID:/{print $3}')
[[ -n $build_id ]] || fail "the packaged binary has no build id"
debug_file=./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
dpkg-deb -c "$dbgsym" | awk '{print $6}' | grep -qxF "$debug_file" ||
    fail "the -dbgsym package has no $debug_file"
# Every library it needs is found on this machine, as the Depends promise.
missing=$(ldd "$binary" | grep 'not found')
[[ -z "$missing" ]] || fail "libraries not found: $missing"

# The manual page renders without warnings and names every option --help lists.
manual=$tree/usr/share/man/man1/brevora-lite.1.gz
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[[ -z $out ]] || fail "the manual page has warnings: $out"
"$SOURCE/tests/packaging/command_line.sh" "$binary" "$manual" "$version" || fail "command line"
echo "package checked without installing it: ok"
