#!/usr/bin/env bash
# Regenerates the committed icons from the pictures in resources/ (run by hand
# after a picture changes; the build itself needs no image tools).
# Larger sizes are whole-number nearest-neighbour enlargements so that the
# 16-colour pixel art stays crisp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
resources=$here/../resources
id=example.corvane.BrevoraLite
# No timestamps or comments: the same picture always gives the same bytes.
png=(-strip -define png:exclude-chunks=date,time)

mkdir -p "$here/icons/16x16"
convert "$resources/level-0-grey.xpm" "${png[@]}" "PNG32:$here/icons/16x16/$id.png"
for size in 32 64 128; do
    mkdir -p "$here/icons/${size}x${size}"
    convert "$resources/app-icon.xpm" -filter point -resize "${size}x${size}" \
        "${png[@]}" "PNG32:$here/icons/${size}x${size}/$id.png"
done
