#!/usr/bin/env bash
# Regenerates the committed hicolor icons from the pictures in resources/ (run
# by hand after a picture changes; the build itself needs no image tools).
# Usage: make-icons.sh [output folder, packaging/icons by default]
#
# Each size is made by the program's own rule (platform/core/PixelArt.h,
# asked through packaging/icon_plan.cpp, compiled here): of the 16- and
# 32-pixel drawings, the one that, enlarged by a whole factor with every
# pixel repeated, covers most of the square, centred on a transparent
# background. So 22 and 24 carry the 16-pixel drawing unscaled with a clear
# border, 48 the 16-pixel drawing three times over, 128 the 32-pixel one four.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$here/..
out=${1:-$here/icons}
id=example.corvane.BrevoraLite
drawings=(level-0-grey app-icon) # smallest first
sides=(16 32)
sizes=$(sed -n 's/.*kPackagedIconSizes\[\] = {\(.*\)};/\1/p' "$source/platform/core/PixelArt.h" | tr -d ,)
# No timestamps or comments: the same picture always gives the same bytes.
png=(-strip -define "png:exclude-chunks=date,time")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CXX:-c++}" -std=c++20 -O1 -I"$source" -o "$work/icon_plan" \
    "$here/icon_plan.cpp" "$source/platform/core/PixelArt.cpp"

# shellcheck disable=SC2086 # the sizes are words
"$work/icon_plan" "${sides[@]}" -- $sizes | while read -r size drawing factor divisor; do
    side=$((sides[drawing] * factor / divisor))
    mkdir -p "$out/${size}x${size}"
    convert "$source/resources/${drawings[drawing]}.xpm" -filter point -resize "${side}x${side}" \
        -background none -gravity center -extent "${size}x${size}" \
        "${png[@]}" "PNG32:$out/${size}x${size}/$id.png"
done
