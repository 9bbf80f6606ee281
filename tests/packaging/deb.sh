#!/usr/bin/env bash
# Builds the Debian package and checks it without installing it: the control
# fields, the file list, the maintainer scripts, and every file as unpacked
# into a temporary root (desktop entry, metainfo, icons, the binary).
set -uo pipefail
CONFIG=${1:?path of CPackConfig.cmake in the build folder}
VERSION=${2:?project version, such as 1.0.0.3}
id=example.corvane.BrevoraLite
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb desktop-file-validate appstreamcli identify readelf ldd; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done
[[ -f "$CONFIG" ]] || fail "$CONFIG not found: is packaging/ part of the build?"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$CONFIG" -B "$work/out" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "brevora-lite_${VERSION}_${arch}.deb" ]] || fail "package file named $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brevora-lite ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$VERSION" ]] || fail "Version: $(field Version)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
[[ $(field Installed-Size) =~ ^[0-9]+$ ]] || fail "Installed-Size: $(field Installed-Size)"
# relation FIELD PACKAGE: PACKAGE is one of the alternatives FIELD lists.
relation() {
    local list
    list=", $(field "$1" | tr -d '\n' | sed 's/ *| */, /g'),"
    [[ "$list" == *", $2,"* || "$list" == *", $2 ("* ]]
}
# The libraries, as dpkg-shlibdeps works them out from the binary; the
# Wayland platform plugin, which no library link shows.
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-wayland; do
    relation Depends "$dependency" || fail "Depends lacks $dependency: $(field Depends)"
done
# The end-of-pass sound through the sound server, wanted but not needed.
relation Recommends libcanberra-pulse || fail "Recommends lacks libcanberra-pulse: $(field Recommends)"

# Exactly these files, all under /usr, owned by root.
expected_files="./usr/bin/brevora-lite
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/metainfo/$id.metainfo.xml"
listing=$(dpkg-deb -c "$deb")
files=$(grep -v '^d' <<<"$listing" | awk '{print $6}' | LC_ALL=C sort)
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
if [[ -f "$control/md5sums" ]]; then
    (cd "$tree" && md5sum --quiet -c "$control/md5sums") || fail "md5sums do not match the files"
fi
desktop=$tree/usr/share/applications/$id.desktop
metainfo=$tree/usr/share/metainfo/$id.metainfo.xml
# Hints count as failures too: the entry must be clean.
out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z "$out" ]] || fail "desktop-file-validate: $out"
# Warnings fail here as errors do; infos pass. The tree check also finds the desktop entry.
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$tree" 2>&1) || fail "appstreamcli validate-tree: $out"
# The entry starts the packaged binary and names the packaged icon; the release is this version.
grep -qx "Exec=brevora-lite" "$desktop" || fail "Exec is not brevora-lite"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "metainfo has no release $VERSION"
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
[[ $type == DYN || $type == EXEC ]] || fail "the packaged binary is an ELF file of type $type"
# No path into the build folder is left, and no debugging sections.
if readelf -d "$binary" | grep -qE 'R(UN)?PATH'; then
    fail "the packaged binary keeps a run path: $(readelf -d "$binary" | grep -E 'R(UN)?PATH')"
fi
! readelf -S "$binary" | grep -q '\.debug_info' || fail "the packaged binary is not stripped"
# Every library it needs is found on this machine, as the Depends promise.
missing=$(ldd "$binary" | grep 'not found')
[[ -z "$missing" ]] || fail "libraries not found: $missing"
# Started from the unpacked root without a display, it says so in one line.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" 2>&1)
status=$?
[[ $status -ne 0 ]] || fail "the packaged program ended with status 0 without a display"
[[ $(printf '%s\n' "$out" | wc -l) -eq 1 && "$out" == *xvfb-run* ]] ||
    fail "expected one line mentioning xvfb-run, got: $out"
echo "package checked without installing it: ok"
