#!/usr/bin/env bash
# Builds the Debian package, checks its contents and metadata as packaged, then
# installs it, starts the installed program without a display and removes it.
set -uo pipefail
CONFIG=${1:?path of CPackConfig.cmake in the build folder}
VERSION=${2:?project version, such as 1.0.0.3}
id=example.corvane.BrevoraLite
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done
[[ -f "$CONFIG" ]] || fail "$CONFIG not found: is packaging/ part of the build?"

work=$(mktemp -d)
root=()
installed_here=0
cleanup() {
    # Never leave the package on the machine, even after a failed check.
    if [[ $installed_here -eq 1 ]]; then
        "${root[@]}" apt-get remove -y -qq brevora-lite >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cpack -G DEB --config "$CONFIG" -B "$work/out" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "brevora-lite_${VERSION}_${arch}.deb" ]] || fail "package file named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brevora-lite ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$VERSION" ]] || fail "Version: $(field Version)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
# Worked out by dpkg-shlibdeps from the binary, not written by hand.
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $(field Depends)," == *", $dependency ("* ]] || fail "Depends lacks $dependency: $(field Depends)"
done

# Exactly these files, all under /usr.
expected_files="./usr/bin/brevora-lite
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/metainfo/$id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | LC_ALL=C sort)
[[ "$files" == "$expected_files" ]] ||
    fail "package files differ:
$(diff <(printf '%s\n' "$expected_files") <(printf '%s\n' "$files"))"

tree=$work/tree
dpkg-deb -x "$deb" "$tree" || fail "dpkg-deb -x"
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
# No path into the build folder is left in the installed binary.
if readelf -d "$tree/usr/bin/brevora-lite" | grep -qE 'R(UN)?PATH'; then
    fail "the packaged binary keeps a run path: $(readelf -d "$tree/usr/bin/brevora-lite" | grep -E 'R(UN)?PATH')"
fi
echo "package contents: ok"

# Installing needs root; the rest of the check is skipped without it.
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        root=(sudo -n)
    else
        echo "SKIP: installing the package needs root or password-less sudo"
        exit 77
    fi
fi
if [[ $(dpkg-query -W -f='${Status}' brevora-lite 2>/dev/null) == *" installed" ]]; then
    echo "SKIP: brevora-lite is already installed on this machine; not replacing it"
    exit 77
fi
export DEBIAN_FRONTEND=noninteractive
installed_here=1
"${root[@]}" apt-get install -y -qq --no-install-recommends "$deb" > "$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install"; }
listed=$(dpkg -L brevora-lite)
while read -r file; do
    [[ $'\n'"$listed"$'\n' == *$'\n'"${file#.}"$'\n'* ]] || fail "dpkg -L lacks ${file#.}"
    [[ -f "${file#.}" ]] || fail "${file#.} is not on disk"
done <<<"$expected_files"

# Starts from its installed place: all its libraries are found, and without a
# display it says so in one line.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/brevora-lite 2>&1)
status=$?
[[ $status -ne 0 ]] || fail "the installed program ended with status 0 without a display"
[[ $(printf '%s\n' "$out" | wc -l) -eq 1 && "$out" == *xvfb-run* ]] ||
    fail "expected one line mentioning xvfb-run, got: $out"

"${root[@]}" apt-get remove -y -qq brevora-lite > "$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get remove"; }
installed_here=0
[[ $(dpkg-query -W -f='${Status}' brevora-lite 2>/dev/null) != *" installed" ]] || fail "still installed after removal"
while read -r file; do
    [[ ! -e "${file#.}" ]] || fail "${file#.} is left after removal"
done <<<"$expected_files"
echo "install, start without a display, removal: ok"
