#!/usr/bin/env bash
# Renders the two images from icon.svg (needs rsvg-convert, Debian package librsvg2-bin):
# icon-512.png with the name on the display, icon-no-text.png without it.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 512 -h 512 icon.svg -o icon-512.png
sed '/id="label"/d' icon.svg | rsvg-convert -w 512 -h 512 -o icon-no-text.png
