#!/usr/bin/env bash
# The Windows installer and zip, read: each carries the stripped program byte
# for byte; the installer is a program of the same width as the one it
# installs (so that it starts wherever that one does), with its version
# record, and writes an uninstaller. The program's PE header and both
# packages' entries carry the build's time (seconds since 1970 in EPOCH_FILE).
# windows_installer.sh runs them.
#   windows_packages.sh SETUP.exe PACKAGE.zip PROGRAM.exe EPOCH_FILE
set -euo pipefail
SETUP=${1:?installer} ZIP=${2:?zip} PROGRAM=${3:?stripped program} EPOCH_FILE=${4:?file of the build time}
for tool in 7z unzip file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not found; scripts/deps installs it"; exit 77; }
done
[[ -f "$SETUP" && -f "$ZIP" ]] || { echo "SKIP: packages not built (cmake --build <dir> --target windows-packages)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

format() { file -b "$1" | cut -d' ' -f1; }
[[ $(format "$SETUP") == "$(format "$PROGRAM")" ]] ||
  fail "the installer is $(format "$SETUP"), the program $(format "$PROGRAM")"
7z x -so -tPE "$SETUP" .rsrc/version.txt 2>/dev/null | iconv -f UTF-16LE -t UTF-8 | tr -d '\r' >"$work/version.txt" ||
  fail "the installer has no version record"
# The version its file name gives, in the record's numbers and texts.
version=$(basename "$SETUP" | sed -E 's/^brevora-lite-([0-9.]+)-.*/\1/')
[[ $(awk '$1 == "FILEVERSION" {$1 = ""; gsub(/[ ,]+/, "."); sub(/^\./, ""); print; exit}' "$work/version.txt") == "$version" ]] ||
  fail "the installer's version record is not $version: $(cat "$work/version.txt")"
for value in '"ProductName", *"Brevora Lite"' '"CompanyName", *"Corvane Solutions \(TM\)"' "\"FileVersion\", *\"$version\"" "\"ProductVersion\", *\"$version\""; do
  grep -Eq "$value" "$work/version.txt" || fail "the installer's version record has no $value: $(cat "$work/version.txt")"
done
listing=$(7z l "$SETUP")
grep -q '^Type = Nsis' <<<"$listing" || fail "$SETUP is not an NSIS installer"
grep -q ' uninstall\.exe$' <<<"$listing" || fail "the installer writes no uninstaller"
7z e -y -o"$work/setup" "$SETUP" brevora-lite.exe >/dev/null || fail "no brevora-lite.exe in the installer"
cmp -s "$work/setup/brevora-lite.exe" "$PROGRAM" || fail "the installer's program is not the built one"

[[ $(unzip -Z1 "$ZIP") == "brevora-lite.exe" ]] || fail "the zip holds more or less than the program: $(unzip -Z1 "$ZIP" | tr '\n' ' ')"
unzip -q -d "$work/zip" "$ZIP"
cmp -s "$work/zip/brevora-lite.exe" "$PROGRAM" || fail "the zip's program is not the built one"

epoch=$(<"$EPOCH_FILE")
# The PE header's time stamp: 8 bytes after the signature e_lfanew (at 0x3c) points to.
pe_time() {
  local header
  header=$(od -An -tu4 --endian=little -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tu4 --endian=little -j $((header + 8)) -N 4 "$1" | tr -d ' '
}
[[ $(pe_time "$PROGRAM") == "$epoch" ]] ||
  fail "the program's PE header has the time $(pe_time "$PROGRAM"), not the build's $epoch"
# The zip's and the installer's entry times, kept to two seconds (UTC).
near_build_time() {
  local seconds
  seconds=$(TZ=UTC date -d "$2" +%s) || fail "the $1's entry has no time: $2"
  ((seconds - epoch <= 2 && epoch - seconds <= 2)) ||
    fail "the $1's entry has the time $2 (UTC), not the build's $(TZ=UTC date -d "@$epoch" '+%F %T')"
}
zip_time=$(TZ=UTC unzip -Z -T "$ZIP" brevora-lite.exe | awk '{print $7}')
near_build_time zip "${zip_time:0:4}-${zip_time:4:2}-${zip_time:6:2} ${zip_time:9:2}:${zip_time:11:2}:${zip_time:13:2}"
near_build_time installer "$(TZ=UTC 7z l -slt "$SETUP" brevora-lite.exe | sed -n 's/^Modified = \([^.]*\).*/\1/p')"
echo "windows packages: ok"
