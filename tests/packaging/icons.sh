#!/usr/bin/env bash
# The committed hicolor icons are the program's own pictures, pixel for pixel:
# made again from resources/ by packaging/make-icons.sh they come out the
# same, so a changed picture cannot leave stale copies behind; and each size
# a desktop asks for is there, a square of that size.
set -euo pipefail
SOURCE=${1:?source folder of the project}
id=example.corvane.BrevoraLite
for tool in convert compare identify; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool (ImageMagick, in scripts/deps) not found" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

"$SOURCE/packaging/make-icons.sh" "$work/made"
for size in 16 22 24 32 48 64 128; do
    file=$SOURCE/packaging/icons/${size}x${size}/$id.png
    if [[ ! -f "$file" ]]; then echo "FAIL: missing $file" >&2; failed=1; continue; fi
    geometry=$(identify -format '%wx%h\n' "$file" | head -1)
    [[ "$geometry" == "${size}x${size}" ]] || { echo "FAIL: $file is $geometry" >&2; failed=1; continue; }
    differing=$(compare -metric AE "PNG32:$work/made/${size}x${size}/$id.png" "PNG32:$file" null: 2>&1) || true
    [[ "$differing" == 0 ]] ||
        { echo "FAIL: $file differs in $differing pixels (run packaging/make-icons.sh)" >&2; failed=1; }
done
for folder in "$SOURCE"/packaging/icons/*; do
    [[ $(basename "$folder") =~ ^(16|22|24|32|48|64|128)x(16|22|24|32|48|64|128)$ ]] ||
        { echo "FAIL: unexpected icon folder $folder" >&2; failed=1; }
done

[[ $failed -eq 0 ]] && echo "icons: ok"
exit $failed
