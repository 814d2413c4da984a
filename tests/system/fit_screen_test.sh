#!/usr/bin/env bash
# Screens smaller than the window, as a user meets them: under a window manager (openbox), with or
# without a panel reserving the bottom of the screen, the program starts on Xvfb at 1366 x 768,
# at 1280 x 720 with and without Xft.dpi, at 1920 x 1080 with Xft.dpi 144, and on two monitors side
# by side (1366 x 768 beside 1920 x 1080 in one X screen). On each, the keys 12+3.5*(2-1)^2 and
# Enter are typed, and:
# - the whole window and its title bar lie on the work area of the monitor it opened on, and it
#   fills that area's height but for a pixel or two of rounding, in the proportions of 600 x 750;
# - a screenshot shows every key label drawn whole inside its key, "15.5" whole in the display and
#   the theme button whole (label_check).
# On 1920 x 1200 at 96 and 144 dpi, which hold it, the window is 600 x 750 times the desktop's scale
# as before, and reads the same. A scale the user set wins: the window keeps its size.
# Qt 5 knows monitors only from RandR outputs, not from monitors set with xrandr --setmonitor: there
# the two monitors are one screen to it, and the window fits that screen's work area.
# Usage: fit_screen_test.sh <build folder> <panel program> <label_check program> <Qt major version>
# With FIT_SCREENSHOTS set to a folder, every screenshot is kept there.
set -euo pipefail
build=$(cd "$1" && pwd)
panel=$2
label_check=$3
qt_major=$4
source "$(dirname "$0")/harness.sh"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_SCALE_FACTOR_ROUNDING_POLICY QT_DEVICE_PIXEL_RATIO QT_USE_PHYSICAL_DPI

helpers=()
stop_desktop() {
    local pid
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
    helpers=()
    stop_xvfb
}
cleanup_steps+=(stop_desktop)

work_area() { xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' | cut -d, -f1-4 | tr -d ' '; }
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
work_area_is() { [[ $(work_area) == "$1" ]]; }

# start_desktop WIDTH HEIGHT DPI PANEL [MONITOR...]: Xvfb; Xft.dpi unless DPI is "none"; monitors,
# each WIDTHxHEIGHT+X+Y, when given; openbox; a panel of PANEL pixels unless it is 0.
start_desktop() {
    local width=$1 height=$2 dpi=$3 panel_height=$4 monitor number=0
    shift 4
    start_xvfb "${width}x${height}x24"
    [[ $dpi == none ]] || echo "Xft.dpi: $dpi" | xrdb -merge
    monitors=("$@")
    ((${#monitors[@]})) || monitors=("${width}x${height}+0+0")
    if (($# > 1)); then
        for monitor in "$@"; do
            local size=${monitor%%+*} place=${monitor#*+}
            # The first takes the server's one output; millimetres as at 96 dpi.
            xrandr --setmonitor "monitor$number" "${size%x*}/$((${size%x*} * 254 / 960))x${size#*x}/$((${size#*x} * 254 / 960))+$place" \
                "$( ((number == 0)) && echo screen || echo none)" >/dev/null
            number=$((number + 1))
        done
    fi
    # The panel first, then openbox, which takes the windows it finds on the screen with their
    # reservations. (openbox reserved no space, now and then, for a panel mapped while it ran.)
    if ((panel_height > 0)); then
        # Emptied here, not by the redirection in the new process: until that runs, the last
        # desktop's "mapped" would pass for this panel's.
        : >"$work/panel.out"
        "$panel" "$panel_height" >"$work/panel.out" &
        helpers+=($!)
        try_for 20 grep -q mapped "$work/panel.out" || fail "the panel did not appear"
    fi
    # An empty configuration: openbox's defaults, and no error box over the window.
    echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$work/openbox.xml"
    openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
    helpers+=($!)
    try_for 20 window_manager_running || fail "openbox did not start: $(cat "$work/openbox.log")"
    try_for 20 work_area_is "0,0,$width,$((height - panel_height))" ||
        fail "the window manager reserved no panel: $(xprop -root _NET_WORKAREA)"
}

# framed_window: sets window to the program's window once it is shown in a frame.
framed_window() {
    window=$(xdotool search --onlyvisible --name '^VESKARO v' 2>/dev/null | head -n 1)
    [[ -n "$window" ]] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =
}

# read_geometry: sets x, y, width, height (the window's inside) and left, right, top, bottom (its frame).
read_geometry() {
    local geometry extents
    geometry=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    width=$(awk '/ Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/ Height:/ {print $2}' <<<"$geometry")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
}

# start_program [ARGUMENTS]: starts the program and waits for its framed window.
start_program() {
    "$build/veskaro" "$@" >"$work/program.log" 2>&1 &
    program_pid=$!
    try_for "$START_DEADLINE" framed_window || fail "no VESKARO window appeared in a frame"
}

# shot_reads_whole NAME: a screenshot of the window, in which label_check finds everything whole.
shot_reads_whole() {
    import -window "$window" "$work/$1.png" 2>/dev/null && "$label_check" "$work/$1.png" 4 >"$work/check.log" 2>&1
}

# type_and_read NAME: types the calculation and reads the window in a screenshot.
type_and_read() {
    local name=$1
    xdotool windowfocus --sync "$window"
    xdotool key --delay 30 1 2 plus 3 period 5 asterisk parenleft 2 minus 1 parenright asciicircum 2 Return
    if ! try_for "$DEADLINE" shot_reads_whole "$name"; then
        local kept
        kept=$(mktemp --suffix=.png /tmp/fit-screen-XXXXXX)
        cp "$work/$name.png" "$kept"
        cat "$work/check.log" >&2
        fail "$name: the screenshot ($kept) does not show every label and 15.5 whole"
    fi
    [[ -z "${FIT_SCREENSHOTS:-}" ]] || cp "$work/$name.png" "$FIT_SCREENSHOTS/$name.png"
}

# The monitor the window's middle lies on, as X Y WIDTH HEIGHT.
monitor_of_window() {
    local monitor size place mx my mw mh cx=$((x + width / 2)) cy=$((y + height / 2))
    for monitor in "${monitors[@]}"; do
        size=${monitor%%+*} place=${monitor#*+}
        mw=${size%x*} mh=${size#*x} mx=${place%+*} my=${place#*+}
        if ((cx >= mx && cx < mx + mw && cy >= my && cy < my + mh)); then
            echo "$mx $my $mw $mh"
            return
        fi
    done
    fail "the window's middle $cx,$cy lies on no monitor"
}

# expect_fit NAME WIDTH HEIGHT DPI PANEL [MONITOR...]: the window, title bar included, on the work
# area of its monitor, as large as that allows, every label and the result whole.
expect_fit() {
    local name=$1 dpi=$4 area ax ay aw ah
    [[ $dpi != none ]] || dpi=96
    shift
    start_desktop "$@"
    start_program
    type_and_read "$name"
    read_geometry
    # The work area where it meets the window's monitor; Qt 5 sees only the whole screen.
    IFS=, read -r ax ay aw ah <<<"$(work_area)"
    if ((qt_major > 5)); then
        local mx my mw mh
        read -r mx my mw mh <<<"$(monitor_of_window)"
        local right_edge=$((ax + aw < mx + mw ? ax + aw : mx + mw)) bottom_edge=$((ay + ah < my + mh ? ay + ah : my + mh))
        ax=$((ax > mx ? ax : mx)) ay=$((ay > my ? ay : my))
        aw=$((right_edge - ax)) ah=$((bottom_edge - ay))
    fi
    local frame_x=$((x - left)) frame_y=$((y - top)) frame_width=$((width + left + right))
    local frame_height=$((height + top + bottom))
    local seen="window ${width}x$height, frame ${frame_width}x$frame_height at $frame_x,$frame_y, work area ${aw}x$ah at $ax,$ay"
    ((frame_x >= ax && frame_y >= ay && frame_x + frame_width <= ax + aw && frame_y + frame_height <= ay + ah)) ||
        fail "$name: $seen: the window leaves the work area"
    # 600 x 750 scaled alike, give or take a pixel or two of rounding.
    ((width * 750 - height * 600 <= 1500 && height * 600 - width * 750 <= 1500)) ||
        fail "$name: $seen: the window lost its proportions"
    # Its full size, or as large as the area allows: at a fractional scale Qt rounds to whole
    # logical pixels.
    ((width >= 600 * dpi / 96 || frame_height >= ah - 3 || frame_width >= aw - 3)) ||
        fail "$name: $seen: smaller than needed"
    echo "$name: $seen; every label and 15.5 whole"
    stop_program
    stop_desktop
}

# expect_size NAME SCREEN_WIDTH SCREEN_HEIGHT DPI PANEL WIDTH HEIGHT [PROGRAM ARGUMENTS]
expect_size() {
    local name=$1 screen_width=$2 screen_height=$3 dpi=$4 panel_height=$5 expected_width=$6 expected_height=$7
    shift 7
    start_desktop "$screen_width" "$screen_height" "$dpi" "$panel_height"
    start_program "$@"
    # A window larger than the work area reaches under the panel: no screenshot reads it whole.
    [[ "${READ:-yes}" == no ]] || type_and_read "$name"
    read_geometry
    ((width == expected_width && height == expected_height)) ||
        fail "$name: window ${width}x$height, expected ${expected_width}x$expected_height"
    echo "$name: window ${width}x$height as before$([[ "${READ:-yes}" == no ]] || echo "; every label and 15.5 whole")"
    stop_program
    stop_desktop
}

expect_fit 1366x768-96dpi-panel 1366 768 96 30
expect_fit 1280x720-96dpi-panel 1280 720 96 30
expect_fit 1280x720-no-dpi 1280 720 none 0
expect_fit 1920x1080-144dpi-panel 1920 1080 144 45
expect_fit two-monitors 3286 1080 96 30 1366x768+0+0 1920x1080+1366+0
expect_size 1920x1200-96dpi 1920 1200 96 32 600 750
expect_size 1920x1200-144dpi 1920 1200 144 48 900 1125
# The user's QT_SCALE_FACTOR wins, even where the window does not fit.
QT_SCALE_FACTOR=1 READ=no expect_size user-scale 1366 768 96 32 600 750
echo "PASS: the window fits small screens whole and keeps its size on large ones"
