#!/usr/bin/env bash
# Qt's scale variables set to values Qt takes but cannot draw the window with, and windows kept on
# a shrinking work area, as a user meets them on a virtual X server without a window manager.
# - QT_SCALE_FACTOR 0, -1, nan, inf, 1e-9 and 0.75, and QT_SCREEN_SCALE_FACTORS=0.5, on a
#   1024 x 600 screen the window does not fit at its full size: the program says on stderr that it
#   passes over the value (where Qt would take it: Qt 5 passes over 0, -1 and nan itself), a window
#   appears within a start's bound ($START_DEADLINE), lies on the screen, computes 2 + 3 typed on
#   the keyboard, and a screenshot of it is the one taken with no variable set, pixel for pixel,
#   in which label_check finds all 25 keys and the result whole;
# - values Qt draws with stay the user's choice: QT_SCALE_FACTOR=2, and 0.75 at Xft.dpi 192 (a
#   scale of 1.5 in all), keep the window at 600 x 750 times that scale, beyond the screen;
# - the work area shrunk to 640 x 480 while About, or the Guide's message box, is open over the
#   main window at 3000,1300 on a 3840 x 2160 screen (About opened at 3185,1498 and stayed there
#   before): the box moves wholly into the area as far as its size allows, and onto the screen at
#   least, within $DEADLINE; the message box also after it has laid itself out again for the
#   narrower area.
# Usage: scale_values_test.sh <build folder> <label_check program> <Qt major version>
set -euo pipefail
build=$(cd "$1" && pwd)
label_check=$2
qt_major=$3
source "$(dirname "$0")/harness.sh"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_SCALE_FACTOR_ROUNDING_POLICY QT_DEVICE_PIXEL_RATIO QT_USE_PHYSICAL_DPI QT_FONT_DPI

# inside WINDOW X Y WIDTH HEIGHT: the window lies wholly in that rectangle.
inside() {
    window_geometry "$1" && ((x >= $2 && y >= $3 && x + width <= $2 + $4 && y + height <= $3 + $5))
}

# start_program NAME [VARIABLE=VALUE...]: starts the program with those variables and sets window.
start_program() {
    local name=$1
    shift
    env "$@" "$build/veskaro" -platform xcb >"$work/program.log" 2>"$work/program.err" &
    program_pid=$!
    window=$(find_window '^VESKARO v' "$START_DEADLINE") || fail "$name: no window within $START_DEADLINE s"
}

# shoot NAME: a screenshot of the window after 2 + 3 and Return, read by label_check.
shoot() {
    import -window "$window" "$work/$1.png" 2>/dev/null && "$label_check" "$work/$1.png" 1 >"$work/check.log" 2>&1
}
same_as_unset() {
    shoot "$1" && [[ $(compare -metric AE "$work/$1.png" "$work/unset.png" null: 2>&1) == 0 ]]
}

# works NAME: 2 + 3 typed and Return give 5, read back through the clipboard.
works() {
    local result
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --delay 20 Escape 2 plus 3 Return
    result=$(copy_display ctrl+c)
    [[ "$result" == 5 ]] || fail "$1: 2 + 3 shows '$result'"
}

start_xvfb 1024x600x24
start_program unset
poll "the window to fit the screen" inside "$window" 0 0 1024 600
works unset
try_for "$DEADLINE" shoot unset || fail "unset: $(cat "$work/check.log")"
window_geometry "$window"
fitted="${width}x$height"
echo "no variable: window $fitted at $x,$y; $(grep keys "$work/check.log")"
stop_program

# Qt 5 itself passes over a QT_SCALE_FACTOR that is not above 0, and says nothing.
qt5_passes_over=" 0 -1 nan "
for setting in QT_SCALE_FACTOR={0,-1,nan,inf,1e-9,0.75} QT_SCREEN_SCALE_FACTORS=0.5; do
    start_program "$setting" "$setting"
    if ((qt_major == 5)) && [[ $qt5_passes_over == *" ${setting#*=} "* ]]; then
        [[ ! -s "$work/program.err" ]] || fail "$setting: $(cat "$work/program.err")"
    else
        said="veskaro: Qt cannot draw the whole window at $setting; passing over it"
        [[ $(head -n 1 "$work/program.err") == "$said" ]] || fail "$setting: stderr says '$(cat "$work/program.err")'"
    fi
    inside "$window" 0 0 1024 600 || fail "$setting: window ${width}x$height at $x,$y leaves the screen"
    works "$setting"
    try_for "$DEADLINE" same_as_unset "$setting" ||
        fail "$setting: window ${width}x$height, not as with no variable: $(cat "$work/check.log")"
    echo "$setting: window ${width}x$height at $x,$y, as with no variable; 2 + 3 = 5, every key whole"
    stop_program
done

# expect_kept NAME WIDTHxHEIGHT VARIABLE=VALUE: Qt's scale kept as the user set it.
size_is() { window_geometry "$window" && [[ ${width}x$height == "$1" ]]; }
expect_kept() {
    start_program "$1" "$3"
    poll "$1: the window at $2" size_is "$2"
    [[ ! -s "$work/program.err" ]] || fail "$1: $(cat "$work/program.err")"
    works "$1"
    echo "$1: window ${width}x$height, the user's scale kept"
    stop_program
}
expect_kept "QT_SCALE_FACTOR=2" 1200x1500 QT_SCALE_FACTOR=2
echo "Xft.dpi: 192" | xrdb -merge
expect_kept "QT_SCALE_FACTOR=0.75 at 192 dpi" 900x1125 QT_SCALE_FACTOR=0.75
stop_xvfb

# --- About, and the Guide's message box, on a large screen, and the work area shrunk to 640 x 480.
# Into the area where it fits, else from the area's edge and onto the screen.
box_on_area() {
    window_geometry "$box" || return 1
    if ((width <= 640)); then ((x >= 0 && x + width <= 640)); else ((x == 0)); fi &&
        if ((height <= 480)); then ((y >= 0 && y + height <= 480)); else ((y == 0 && height <= 2160)); fi
}
for opening in "About ctrl+i" "Guide ctrl+h"; do
    read -r title key <<<"$opening"
    start_xvfb 3840x2160x24
    start_program "$title"
    # Far right and bottom, where the box opens over it, as a user may have left it on a large
    # monitor.
    xdotool windowmove --sync "$window" 3000 1300
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$key"
    box=$(find_window "^$title\$") || fail "$key opened no $title window"
    window_geometry "$box"
    echo "$title ${width}x$height at $x,$y on 3840 x 2160"
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,640,480
    try_for "$DEADLINE" box_on_area || fail "work area 640 x 480: $title stays ${width}x$height at $x,$y"
    echo "work area 640 x 480: $title ${width}x$height at $x,$y"
    poll "the main window to stay on the screen" inside "$window" 0 0 3840 2160
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Escape
    poll "$title to close" window_gone "^$title\$"
    works "after $title"
    stop_program
    stop_xvfb
done

echo "PASS: scale values Qt cannot draw with are passed over, and About and the Guide stay on a shrinking work area"
