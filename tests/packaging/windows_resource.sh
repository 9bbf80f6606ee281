#!/usr/bin/env bash
# The Windows resource script compiles, and the compiled object carries exactly
# the version record of the program file and no icon: the program file's icon
# is the application picture the Win32 back end compiles in, and icons of two
# scripts would take the same numbers.
set -euo pipefail
RC=${1:?path of brevora-lite.rc}
VERSION=${2:?project version, such as 1.0.0.3}
windres=x86_64-w64-mingw32-windres
if ! command -v "$windres" >/dev/null; then
    echo "SKIP: $windres not found; scripts/deps installs it (binutils-mingw-w64-x86-64)"
    exit 77
fi
# The script needs no Windows headers, so the host preprocessor does where the
# cross compiler is absent.
preprocessor=()
command -v x86_64-w64-mingw32-gcc >/dev/null || preprocessor=(--preprocessor=cpp)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rc=$(realpath "$RC")
# Compiled from another folder, as a build does.
(cd "$work" && "$windres" "${preprocessor[@]}" -O coff -i "$rc" -o resources.o)
# Read back from the object, not from the script.
"$windres" -J coff -i "$work/resources.o" -O rc > "$work/decoded.rc"

fail() { echo "FAIL: $*" >&2; echo "--- decoded resources:" >&2; grep -v '^  0x' "$work/decoded.rc" >&2; exit 1; }

IFS=. read -r v1 v2 v3 v4 <<<"$VERSION"
expected=$(cat <<RECORD
1 VERSIONINFO
 FILEVERSION $v1, $v2, $v3, $v4
 PRODUCTVERSION $v1, $v2, $v3, $v4
 FILEFLAGSMASK 0x3f
 FILEOS 0x4
 FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "CompanyName", "Corvane Solutions (TM)"
      VALUE "FileDescription", "Frees and defragments your computer's memory to increase performance."
      VALUE "FileVersion", "$VERSION"
      VALUE "InternalName", "BRVORA"
      VALUE "LegalCopyright", "Copyright (C) 2002 Corvane Solutions (TM). All rights reserved."
      VALUE "LegalTrademarks", ""
      VALUE "OriginalFilename", "BRVORA"
      VALUE "ProductName", "BRVORA"
      VALUE "ProductVersion", "1.0.0.0"
      VALUE "Comments", "Stay-tuned for Brevora Professional!"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1252
  END
END
RECORD
)
# FILEFLAGS, FILESUBTYPE and a zero file date are left out of the decoded text when 0.
actual=$(sed -n '/^1 VERSIONINFO$/,$p' "$work/decoded.rc")
[[ "$actual" == "$expected" ]] || fail "version record differs:
$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true)"
[[ $(grep -c 'VERSIONINFO' "$work/decoded.rc") -eq 1 ]] || fail "more than one version record"

# Every resource in U.S. English.
languages=$(grep '^LANGUAGE' "$work/decoded.rc" | sort -u)
[[ "$languages" == "LANGUAGE 9, 1" ]] || fail "resource languages: $languages"

[[ $(grep -c 'RT_GROUP_ICON\|RT_ICON' "$work/decoded.rc") -eq 0 ]] || fail "the script has an icon of its own"

echo "windows resources: ok"
