#!/usr/bin/env bash
# Screens smaller than the window. Under a window manager (openbox) with a panel reserving the
# bottom of the screen, the program starts on Xvfb at 1366 x 768 (96 dpi) and at 1920 x 1080 with
# Xft.dpi 144: the whole window, its title bar and so every key lie inside the work area, and the
# window keeps its proportions. On 1920 x 1200 at 96 and 144 dpi, which hold it, the window is
# 600 x 750 times the desktop's scale, as before. A scale the user set wins.
# Usage: fit_screen_test.sh <build folder> <panel program>
set -euo pipefail
build=$(cd "$1" && pwd)
panel=$2
source "$(dirname "$0")/harness.sh"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_AUTO_SCREEN_SCALE_FACTOR

helpers=()
stop_desktop() {
    local pid
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
    helpers=()
    stop_xvfb
}
cleanup_steps+=(stop_desktop)

work_area_is() { [[ $(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' | cut -d, -f1-4) == "$1" ]]; }

# start_desktop WIDTH HEIGHT DPI PANEL: Xvfb, Xft.dpi, openbox and a panel of that many pixels.
start_desktop() {
    local width=$1 height=$2 dpi=$3 panel_height=$4
    start_xvfb "${width}x${height}x24"
    echo "Xft.dpi: $dpi" | xrdb -merge
    openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
    helpers+=($!)
    "$panel" "$panel_height" &
    helpers+=($!)
    try_for 20 work_area_is "0, 0, $width, $((height - panel_height))" ||
        fail "the window manager reserved no panel: $(xprop -root _NET_WORKAREA)"
}

# framed_window: sets window to the program's window once it is shown in a frame.
framed_window() {
    window=$(xdotool search --onlyvisible --name '^VESKARO v' 2>/dev/null | head -n 1)
    [[ -n "$window" ]] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =
}

# start_program: starts the program and sets window, x, y, width, height (its inside) and top (its
# title bar's height).
start_program() {
    "$build/veskaro" "$@" >"$work/program.log" 2>&1 &
    program_pid=$!
    try_for 20 framed_window || fail "no VESKARO window appeared in a frame"
    local geometry
    geometry=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    width=$(awk '/ Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/ Height:/ {print $2}' <<<"$geometry")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
    top=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
}

stop_program() {
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

# expect_fit WIDTH HEIGHT DPI PANEL: the window, title bar included, inside the work area.
expect_fit() {
    local screen_width=$1 screen_height=$2 dpi=$3 panel_height=$4
    start_desktop "$@"
    start_program
    local bottom=$((screen_height - panel_height))
    ((y - top >= 0 && y + height <= bottom && x >= 0 && x + width <= screen_width)) ||
        fail "${screen_width}x$screen_height at $dpi dpi: window ${width}x$height at $x,$y (title $top) leaves the work area 0,0 ${screen_width}x$bottom"
    # 600 x 750 scaled alike, give or take a pixel of rounding.
    ((width * 750 - height * 600 <= 750 && height * 600 - width * 750 <= 600)) ||
        fail "${screen_width}x$screen_height at $dpi dpi: window ${width}x$height lost its proportions"
    ((height + top >= bottom - 2)) || fail "${screen_width}x$screen_height at $dpi dpi: window ${width}x$height at $x,$y, frame $extents, smaller than needed"
    echo "${screen_width}x$screen_height at $dpi dpi, panel $panel_height: window ${width}x$height at $x,$y, title $top"
    stop_program
    stop_desktop
}

# expect_size SCREEN_WIDTH SCREEN_HEIGHT DPI PANEL WIDTH HEIGHT [PROGRAM ARGUMENTS]
expect_size() {
    local screen_width=$1 screen_height=$2 dpi=$3 panel_height=$4 expected_width=$5 expected_height=$6
    shift 6
    start_desktop "$screen_width" "$screen_height" "$dpi" "$panel_height"
    start_program "$@"
    ((width == expected_width && height == expected_height)) ||
        fail "${screen_width}x$screen_height at $dpi dpi: window ${width}x$height, expected ${expected_width}x$expected_height"
    echo "${screen_width}x$screen_height at $dpi dpi, panel $panel_height: window ${width}x$height as before"
    stop_program
    stop_desktop
}

expect_fit 1366 768 96 32
expect_fit 1920 1080 144 48
expect_size 1920 1200 96 32 600 750
expect_size 1920 1200 144 48 900 1125
# The user's QT_SCALE_FACTOR wins, even where the window does not fit.
QT_SCALE_FACTOR=1 expect_size 1366 768 96 32 600 750
echo "PASS: the window fits small screens and keeps its size on large ones"
