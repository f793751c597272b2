#!/bin/sh
# Renders the image collection and the window icon from their SVG sources. The PNGs are committed, so the
# build never needs this; run it after editing a drawing in src/app/images/src.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
src="$here/src/app/images/src"
out="$here/src/app/images"

command -v rsvg-convert >/dev/null 2>&1 || {
    echo "render-images: rsvg-convert not found (apt-get install librsvg2-bin)" >&2
    exit 1
}

count=0
for svg in "$src"/*.svg; do
    name=$(basename "$svg" .svg)
    # Every drawing states its pixel size in its width and height; rendering at exactly
    # that size keeps the PNGs at the sizes the panes lay them out for.
    width=$(sed -n 's/.*<svg[^>]* width="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
    height=$(sed -n 's/.*<svg[^>]* height="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
    if [ -z "$width" ] || [ -z "$height" ]; then
        echo "render-images: $svg has no pixel width and height" >&2
        exit 1
    fi
    rsvg-convert --width "$width" --height "$height" --format png --output "$out/$name.png" "$svg"
    # Twice the pixels for a screen of device pixel ratio 2 (and above 1): the window picks it
    # there instead of enlarging the 1x picture.
    rsvg-convert --width "$((width * 2))" --height "$((height * 2))" --format png --output "$out/$name@2x.png" "$svg"
    count=$((count + 1))
done
echo "render-images: $count images written to $out, each at 1x and 2x"

# The window icon, from the drawing the desktop shows scaled.
rsvg-convert --width 128 --height 128 --format png --output "$here/src/app/icons/calvane.png" \
    "$here/packaging/calvane.svg"
echo "render-images: window icon written to $here/src/app/icons/calvane.png"
