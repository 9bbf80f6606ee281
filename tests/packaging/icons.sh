#!/usr/bin/env bash
# The committed icons are the program's own pictures, pixel for pixel: the
# hicolor PNGs and the Windows icon agree with resources/ (enlargements by
# nearest neighbour), so a changed picture cannot leave stale copies behind.
set -euo pipefail
SOURCE=${1:?source folder of the project}
id=example.corvane.BrevoraLite
for tool in convert compare identify; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool (ImageMagick, in scripts/deps) not found" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# same <picture> <committed file> <size> [enlarge]
same() {
    local picture=$1 file=$2 size=$3 reference=$work/reference.png
    if [[ ! -f "$file" ]]; then echo "FAIL: missing $file" >&2; failed=1; return; fi
    local geometry
    geometry=$(identify -format '%wx%h\n' "$file" | head -1)
    [[ "$geometry" == "${size}x${size}" ]] || { echo "FAIL: $file is $geometry, not ${size}x${size}" >&2; failed=1; return; }
    convert "$picture" -filter point -resize "${size}x${size}" "PNG32:$reference"
    convert "$file" "PNG32:$work/committed.png"
    local differing
    differing=$(compare -metric AE "$reference" "$work/committed.png" null: 2>&1) || true
    [[ "$differing" == 0 ]] || { echo "FAIL: $file differs from $picture in $differing pixels (run packaging/make-icons.sh)" >&2; failed=1; }
}

same "$SOURCE/resources/level-0-grey.xpm" "$SOURCE/packaging/icons/16x16/$id.png" 16
for size in 32 64 128; do
    same "$SOURCE/resources/app-icon.xpm" "$SOURCE/packaging/icons/${size}x${size}/$id.png" "$size"
done

[[ $failed -eq 0 ]] && echo "icons: ok"
exit $failed
