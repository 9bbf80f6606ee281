#!/usr/bin/env bash
# Builds again what BUILD holds, from a copy of the project's files in another
# folder, later, in another time zone and with another umask, and compares
# the two builds byte for byte (same_bytes.sh):
#  - deb: the Debian package and its -dbgsym, as build_deb.sh makes them;
#  - a Windows preset (windows, windows-x86): the program, stripped and not,
#    its installer and zip, as cmake --build --preset PRESET --target
#    windows-packages makes them.
#   rebuild.sh deb|PRESET SOURCE BUILD OUT
set -euo pipefail
KIND=${1:?deb or a Windows preset}
SOURCE=$(cd "${2:?source folder of the project}" && pwd)
BUILD=$(cd "${3:?folder of the first build, such as build/windows}" && pwd)
mkdir -p "${4:?folder for the second build}"
OUT=$(cd "$4" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
[[ $BUILD != "$OUT" ]] || fail "the second build needs a folder of its own"

shopt -s nullglob
if [[ $KIND == deb ]]; then
  files=("$BUILD"/*.deb "$BUILD"/*.ddeb)
  files=("${files[@]#"$BUILD"/}")
  ((${#files[@]} > 0)) || fail "$BUILD has no package (tests/packaging/build_deb.sh $2 $3)"
else
  files=("$BUILD"/packaging/brevora-lite-*-setup.exe "$BUILD"/packaging/brevora-lite-*.zip)
  files=(ui/brevora-lite.exe packaging/windows/brevora-lite.exe "${files[@]#"$BUILD"/}")
  ((${#files[@]} == 4)) ||
    fail "$BUILD has not the program, its installer and zip (cmake --build --preset $KIND --target windows-packages)"
fi

# Times a zip keeps to two seconds differ only once that much has passed.
while (($(date +%s) - $(stat -c %Y "$BUILD/${files[-1]}") < 3)); do sleep 1; done
umask 0002
export TZ=Pacific/Kiritimati
if [[ $KIND == deb ]]; then
  "$here/build_deb.sh" "$SOURCE" "$OUT" >/dev/null
else
  # The first build's time, as it took it: SOURCE_DATE_EPOCH or the
  # commit's; the copy has no checkout, so it is told.
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$SOURCE" log -1 --format=%ct)}
  tree=$OUT/copy-of-the-sources
  rm -rf "$tree" "$OUT/build"
  mkdir -p "$tree"
  (cd "$SOURCE" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"
  jobs=$(nproc 2>/dev/null || echo 2)
  echo "cmake --preset $KIND again in $OUT/build (log: $OUT/build.log)"
  if ! (cd "$tree" && cmake --preset "$KIND" -B "$OUT/build" &&
    cmake --build "$OUT/build" -j "$jobs" --target windows-packages) >"$OUT/build.log" 2>&1; then
    tail -n 40 "$OUT/build.log" >&2
    fail "the second build failed"
  fi
  OUT=$OUT/build
fi
"$here/same_bytes.sh" "$BUILD" "$OUT" "${files[@]}"
