#!/usr/bin/env bash
# Renders the two images from icon.svg (needs rsvg-convert, Debian package librsvg2-bin):
# icon-512.png with the name on the display, icon-no-text.png (the window icon) without it, and the hicolor theme icons.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 512 -h 512 icon.svg -o icon-512.png
# The window icon: 128 pixels are plenty for a title bar or task switcher, and every start
# decodes it and hands it to the window system.
sed '/id="label"/d' icon.svg | rsvg-convert -w 128 -h 128 -o icon-no-text.png

# The application icon for the desktop's hicolor theme, in the usual sizes plus a scalable copy,
# all without the name (unreadable at small sizes). Installed as share/icons/hicolor/<size>/apps/veskaro.*
mkdir -p hicolor/scalable
sed '/id="label"/d' icon.svg > hicolor/scalable/veskaro.svg
for size in 16 24 32 48 64 128 256 512; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" hicolor/scalable/veskaro.svg -o "hicolor/${size}x${size}/veskaro.png"
done
