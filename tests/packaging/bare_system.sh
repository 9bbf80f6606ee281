#!/usr/bin/env bash
# Installs the package as a new user would, into a bare Debian 12 made by
# debootstrap --variant=minbase: apt pulls in what the package names (the
# lists with and without Recommends are kept), hardening-check passes on the
# installed binary, the designed faces resolve to the fonts the program asks
# for, the program shows its window on an X server of the host (reached
# through its abstract socket, which a chroot shares), and purging the
# package with what it pulled in leaves no file behind.
# Usage: bare_system.sh SOURCE DEBS [SCREENSHOT]
# The root lives in DEBS/bare-root, made afresh once per run; runs as root.
set -uo pipefail
SOURCE=$(cd "${1:?source folder of the project}" && pwd)
DEBS=$(cd "${2:?folder with the built packages, such as build/debian}" && pwd)
SCREENSHOT=${3:-$DEBS/bare-system.png}
suite=bookworm
fail() { echo "FAIL: $*" >&2; exit 1; }
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || fail "needs root (debootstrap, chroot, mount) or sudo"
    exec sudo "$0" "$@"
fi
for tool in debootstrap chroot mount Xvfb xdotool import hardening-check dpkg-parsechangelog apt-get; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done
version=$(dpkg-parsechangelog -l "$SOURCE/debian/changelog" -S Version)
deb_name=brevora-lite_${version}_$(dpkg --print-architecture).deb
[[ -f $DEBS/$deb_name ]] || fail "$DEBS/$deb_name not found: run tests/packaging/build_deb.sh first"
started=$(date +%s)
elapsed() { echo "$(($(date +%s) - started)) s"; }

# The Debian mirrors this machine's apt uses (main suite and security), so the
# root gets the same package versions the package was built against: those
# apt has fetched lists from, else Debian's own.
mirror='' security=''
# shellcheck disable=SC2016 # apt's own placeholders
while read -r uri release; do
    [[ $release == "$suite" && -z $mirror ]] && mirror=${uri%/}
    [[ $release == "$suite-security" && -z $security ]] && security=${uri%/}
done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null)
mirror=${mirror:-http://deb.debian.org/debian} security=${security:-http://deb.debian.org/debian-security}
echo "mirror $mirror, security $security"

root=$DEBS/bare-root
work=$(mktemp -d)
mounted=()
X_SERVER=''
program=''
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null
    [[ -n $X_SERVER ]] && kill "$X_SERVER" 2>/dev/null
    wait 2>/dev/null
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}"
    done
    rm -rf "$work"
}
trap cleanup EXIT
# A command in the root with a clean environment.
in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
    DEBIAN_FRONTEND=noninteractive)

# A fresh minimal root, once per run.
# Never delete through a mount an interrupted run may have left.
if findmnt -rn -o TARGET | grep -qF "$root/"; then
    fail "$root still has file systems mounted from an earlier run: $(findmnt -rn -o TARGET | grep -F "$root/")"
fi
rm -rf --one-file-system "$root"
echo "debootstrap --variant=minbase $suite (log: $DEBS/debootstrap.log)"
# Downloads are kept in DEBS/cache, so later runs in the same build folder
# fetch only what changed; a clean clone fetches everything.
mkdir -p "$DEBS/cache/debootstrap" "$DEBS/cache/archives/partial"
debootstrap --variant=minbase --cache-dir="$DEBS/cache/debootstrap" "$suite" "$root" "$mirror" \
    > "$DEBS/debootstrap.log" 2>&1 ||
    { tail -n 20 "$DEBS/debootstrap.log" >&2; fail "debootstrap failed"; }
echo "root made in $(elapsed)"
# A throw-away root needs no fsync after each file dpkg unpacks.
echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
cat > "$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
# mount_in_root ARGS... TARGET: mounts, and has the clean-up unmount it.
mount_in_root() {
    mount "$@" || fail "cannot mount ${*: -1}"
    mounted+=("${*: -1}")
}
mount_in_root -t proc proc "$root/proc"
mount_in_root --bind /dev "$root/dev"
mount_in_root --bind "$DEBS/cache/archives" "$root/var/cache/apt/archives"
"${in_root[@]}" apt-get update -qq > "$work/update.log" 2>&1 || { cat "$work/update.log" >&2; fail "apt-get update"; }
install -m 644 "$DEBS/$deb_name" "$root/tmp/$deb_name"

# What a bare system pulls in, with and without Recommends.
for kind in with without; do
    options=()
    [[ $kind == without ]] && options=(--no-install-recommends)
    "${in_root[@]}" apt-get install -s "${options[@]}" "/tmp/$deb_name" > "$work/simulate.log" 2>&1 ||
        { cat "$work/simulate.log" >&2; fail "apt-get cannot install the package ($kind Recommends)"; }
    # New packages; those already in the root and upgraded from the updates are counted apart.
    awk '/^Inst / && $3 !~ /^\[/{print $2}' "$work/simulate.log" | sort > "$DEBS/pulled-in-$kind-recommends.txt"
    echo "$(wc -l < "$DEBS/pulled-in-$kind-recommends.txt") new packages $kind Recommends" \
        "(list: $DEBS/pulled-in-$kind-recommends.txt), $(grep -c '^Inst [^ ]* \[' "$work/simulate.log") upgraded"
done
for package in fonts-liberation fonts-urw-base35 qt6-wayland libcanberra-pulse; do
    grep -qx "$package" "$DEBS/pulled-in-with-recommends.txt" || fail "$package is not pulled in"
done
grep -qx qt6-wayland "$DEBS/pulled-in-without-recommends.txt" && fail "qt6-wayland is pulled in without Recommends"

# Every file of the root before the package, to compare after the purge.
snapshot() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev \) -prune -o -print | LC_ALL=C sort)
}
snapshot > "$work/before.txt"

"${in_root[@]}" apt-get install -y -q "/tmp/$deb_name" > "$DEBS/bare-install.log" 2>&1 ||
    { tail -n 30 "$DEBS/bare-install.log" >&2; fail "apt-get install in the bare root"; }
echo "installed with Recommends in $(elapsed)"

echo "hardening-check /usr/bin/brevora-lite:"
# Control-flow protection is left out: a program is marked for it only when
# every object linked in is, and Debian 12's C library start files (Scrt1.o,
# crti.o) are not, so no program built on Debian 12 passes (/usr/bin/ls fails too).
hardening-check --nocfprotection "$root/usr/bin/brevora-lite" > "$work/hardening.log" 2>&1
status=$?
sed 's/^/  /' "$work/hardening.log"
[[ $status -eq 0 ]] || fail "hardening-check found missing hardening"

# Each designed face, as the program asks fontconfig for it (its
# substitutes: platform/qt/Fonts.cpp), resolves to the font it expects.
while IFS='|' read -r face pattern family; do
    got=$("${in_root[@]}" fc-match -f '%{family[0]}|%{style[0]}' "$pattern") || fail "fc-match $pattern"
    echo "  $face: fc-match '$pattern' -> $got"
    [[ ${got%%|*} == "$family" ]] || fail "$face ($pattern) resolves to ${got%%|*}, not $family"
done <<'EOF'
MS Sans Serif|Liberation Sans|Liberation Sans
MS Sans Serif, bold|Liberation Sans:bold|Liberation Sans
Arial|Arial|Liberation Sans
Arial, italic|Arial:italic|Liberation Sans
Arial, bold|Arial:bold|Liberation Sans
Papyrus|Z003:bold:italic|Z003
EOF

# The program on an X server of the host: its window appears, stays, and is
# captured as the bare system shows it.
# shellcheck source=../e2e/x_server.sh
source "$SOURCE/tests/e2e/x_server.sh"
start_x_server_in "$work" 640x400x24 || fail "Xvfb did not start"
display=$DISPLAY
"${in_root[@]}" env DISPLAY="$display" brevora-lite > "$DEBS/bare-run.log" 2>&1 &
program=$!
window=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name 'Brevora Lite' | head -n 1)
[[ -n $window ]] || fail "no window appeared: $(cat "$DEBS/bare-run.log")"
# A second figure replaces the designed placeholder text before the capture.
sleep 2
kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$DEBS/bare-run.log")"
mkdir -p "$(dirname "$SCREENSHOT")"
DISPLAY=$display import -window "$window" "$SCREENSHOT" || fail "no screenshot"
echo "window $(DISPLAY=$display xdotool getwindowname "$window") shown; screenshot: $SCREENSHOT"
kill "$program"
wait "$program" 2>/dev/null
program=''

# Purged with everything it pulled in, nothing of the package is left, and
# the root is as it was but for what Debian leaves by design: apt's and dpkg's
# records and logs, runtime state under /run, the system accounts that the
# recommended sound server's dbus and systemd created (never removed, with
# the backups of the account files), systemd's machine id, /etc/mtab and its
# private state folders, xml-core's empty catalog folder, the caches the
# program's font lookups wrote, root's home and /tmp.
"${in_root[@]}" dpkg-query -L brevora-lite > "$work/owned.txt" || fail "dpkg-query -L brevora-lite"
"${in_root[@]}" apt-get purge -y -q --autoremove brevora-lite > "$DEBS/bare-purge.log" 2>&1 ||
    { tail -n 30 "$DEBS/bare-purge.log" >&2; fail "apt-get purge"; }
"${in_root[@]}" dpkg-query -W brevora-lite > /dev/null 2>&1 && fail "dpkg still knows brevora-lite after the purge"
while read -r path; do
    [[ $path == / || -d $root$path ]] && continue
    [[ -e $root$path || -L $root$path ]] && fail "the purge leaves $path"
done < "$work/owned.txt"
snapshot > "$work/after.txt"
left=$(diff "$work/before.txt" "$work/after.txt" | grep -E '^[<>]' |
    grep -vE '^. \./(var/lib/(apt|dpkg|systemd|private)|var/cache/(apt|debconf|ldconfig|fontconfig|private)|var/log|run|root|tmp)(/|$)' |
    grep -vxE '. \./etc/(ld\.so\.cache|(passwd|group|shadow|gshadow)-?|subuid-?|subgid-?|machine-id|mtab|xml)')
[[ -z $left ]] || fail "the purge leaves the root changed:
$left"
echo "purged: nothing left behind"
echo "bare system checked in $(elapsed)"
