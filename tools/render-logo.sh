#!/usr/bin/env bash
# Renders app/logo/zanvo.svg to the seven square PNG sizes of the window icon.
# Needs rsvg-convert (Debian package librsvg2-bin). The PNGs are committed; run again after
# changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/../app/logo"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "zanvo-$size.png" zanvo.svg
done
echo "Rendered zanvo-{16,24,32,48,64,128,256}.png"
