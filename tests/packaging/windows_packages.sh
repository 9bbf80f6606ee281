#!/usr/bin/env bash
# The Windows installer and zip, read without running them (the installer's
# stub is a 32-bit program): each carries the stripped program byte for byte;
# the installer also writes an uninstaller.
#   windows_packages.sh SETUP.exe PACKAGE.zip PROGRAM.exe
set -euo pipefail
SETUP=${1:?installer} ZIP=${2:?zip} PROGRAM=${3:?stripped program}
for tool in 7z unzip; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not found; scripts/deps installs it"; exit 77; }
done
[[ -f "$SETUP" && -f "$ZIP" ]] || { echo "SKIP: packages not built (cmake --build <dir> --target windows-packages)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

listing=$(7z l "$SETUP")
grep -q '^Type = Nsis' <<<"$listing" || fail "$SETUP is not an NSIS installer"
grep -q ' uninstall\.exe$' <<<"$listing" || fail "the installer writes no uninstaller"
7z e -y -o"$work/setup" "$SETUP" brevora-lite.exe >/dev/null || fail "no brevora-lite.exe in the installer"
cmp -s "$work/setup/brevora-lite.exe" "$PROGRAM" || fail "the installer's program is not the built one"

[[ $(unzip -Z1 "$ZIP") == "brevora-lite.exe" ]] || fail "the zip holds more or less than the program: $(unzip -Z1 "$ZIP" | tr '\n' ' ')"
unzip -q -d "$work/zip" "$ZIP"
cmp -s "$work/zip/brevora-lite.exe" "$PROGRAM" || fail "the zip's program is not the built one"
echo "windows packages: ok"
