#!/usr/bin/env bash
# Regenerates the committed hicolor icons from the pictures in resources/ (run
# by hand after a picture changes; the build itself needs no image tools).
# Usage: make-icons.sh [output folder, packaging/icons by default]
#
# The rule is the one the program's own window icon follows: of the 16- and
# 32-pixel drawings, the one that, enlarged by a whole factor with every pixel
# repeated, covers most of the square, centred on a transparent background; on
# a tie the larger drawing. So 22 and 24 carry the 16-pixel drawing unscaled
# with a clear border (a 1.5x enlargement would blur or distort the pixel
# art), 48 the 16-pixel drawing three times over, 128 the 32-pixel one four.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
resources=$here/../resources
out=${1:-$here/icons}
id=example.corvane.BrevoraLite
drawings=(level-0-grey:16 app-icon:32)
# No timestamps or comments: the same picture always gives the same bytes.
png=(-strip -define "png:exclude-chunks=date,time")

for size in 16 22 24 32 48 64 128; do
    best="" cover=0
    for drawing in "${drawings[@]}"; do
        name=${drawing%:*} side=${drawing#*:}
        f=$((size / side))
        if ((f > 0 && f * side >= cover)); then
            best=$name cover=$((f * side))
        fi
    done
    mkdir -p "$out/${size}x${size}"
    convert "$resources/$best.xpm" -filter point -resize "${cover}x${cover}" \
        -background none -gravity center -extent "${size}x${size}" \
        "${png[@]}" "PNG32:$out/${size}x${size}/$id.png"
done
