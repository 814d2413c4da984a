#!/usr/bin/env bash
# The real program on a virtual X server scaled the way desktops scale it, by the Xft.dpi resource.
# At 96, 144 and 192 dpi its window maps at 600 x 750 times the scale (within a pixel) and it prints
# nothing although Wayland, the platform it asks for first, is not there. With no Xft.dpi at all the
# window is 600 x 750 even on a screen that claims 192 dpi of physical density. At 144 and 192 dpi the
# window test program, on the same screen, finds every key label drawn inside its key. Each start
# ends with a close request, as from a window manager's close button: everything the program
# printed until it exits counts.
# The terminal: without the Wayland platform plugin the start is as quiet; with no platform at all
# Qt's whole explanation is printed, the failed Wayland attempt included.
# Usage: high_dpi_test.sh <build folder> <test_high_dpi program> <qmake of the build's Qt> <close_window program>
set -euo pipefail
build=$(cd "$1" && pwd)
high_dpi_test=$2
qmake=$3
close_window=$4
source "$(dirname "$0")/harness.sh"

# A desktop session: a private runtime folder with no Wayland compositor in it.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

# expect_quiet_start PROGRAM WIDTH HEIGHT: the window maps at that size, the program ends cleanly
# on a close request, and it printed nothing.
expect_quiet_start() {
    local program=$1 width=$2 height=$3 window geometry actual_width actual_height
    "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    window=$(find_window '^VESKARO v' "$START_DEADLINE") ||
        fail "no VESKARO window appeared"
    geometry=$(xwininfo -id "$window")
    actual_width=$(awk '/ Width:/ {print $2}' <<<"$geometry")
    actual_height=$(awk '/ Height:/ {print $2}' <<<"$geometry")
    ((actual_width >= width - 1 && actual_width <= width + 1 && actual_height >= height - 1 &&
        actual_height <= height + 1)) || fail "window is ${actual_width}x$actual_height, expected ${width}x$height"
    "$close_window" "$window"
    local status=0
    try_for "$DEADLINE" program_ended || fail "the program did not exit after the close request"
    wait "$program_pid" || status=$?
    program_pid=""
    ((status == 0)) || fail "the program exited with status $status"
    [[ ! -s "$work/program.log" ]] || fail "the program printed"
    echo "window ${actual_width}x$actual_height"
}

# No desktop scale: a screen with no Xft.dpi resource, whose physical size gives 192 dpi.
start_xvfb 2560x1600x24 -dpi 192
echo -n "no Xft.dpi, 192 dpi physical: "
expect_quiet_start "$build/veskaro" 600 750
stop_xvfb

# Room for the window at twice its size.
start_xvfb 2560x1600x24
for dpi_scale in 96:1 144:1.5 192:2; do
    dpi=${dpi_scale%:*} scale=${dpi_scale#*:}
    echo "Xft.dpi: $dpi" | xrdb -merge
    echo -n "Xft.dpi $dpi: "
    expect_quiet_start "$build/veskaro" $((600 * dpi / 96)) $((750 * dpi / 96))
    if ((dpi > 96)); then
        QT_QPA_PLATFORM=xcb EXPECTED_SCALE=$scale "$high_dpi_test" -silent >"$work/high_dpi.log" 2>&1 ||
            { cat "$work/high_dpi.log" >&2; fail "the window at $dpi dpi"; }
    fi
done

# Without the Wayland platform plugin: a copy of the program whose qt.conf points at Qt's plugins
# less the Wayland platforms, so the machine's own installation stays untouched.
qt_plugins=$("$qmake" -query QT_INSTALL_PLUGINS)
mkdir -p "$work/plugins/platforms" "$work/no-wayland"
for entry in "$qt_plugins"/*; do
    [[ $(basename "$entry") == platforms ]] || ln -s "$entry" "$work/plugins/"
done
for plugin in "$qt_plugins"/platforms/*; do
    [[ $(basename "$plugin") == *wayland* ]] || ln -s "$plugin" "$work/plugins/platforms/"
done
cp "$build/veskaro" "$work/no-wayland/"
printf '[Paths]\nPlugins = %s\n' "$work/plugins" >"$work/no-wayland/qt.conf"
echo "Xft.dpi: 96" | xrdb -merge
echo -n "without the Wayland plugin: "
expect_quiet_start "$work/no-wayland/veskaro" 600 750
stop_xvfb

# No platform starts: every attempt's explanation, then Qt's final message, and no window.
status=0
# The program says it needs a desktop and exits 1 after Qt's explanation; the braces keep any
# notice of the shell's own out of the test's output.
{ env -u DISPLAY WAYLAND_DISPLAY=absent "$build/veskaro" >"$work/program.log" 2>&1; } 2>/dev/null || status=$?
((status != 0)) || fail "the program started without any display"
for expected in 'Failed to create wl_display' 'Could not load the Qt platform plugin "wayland"' \
    'could not connect to display' 'Could not load the Qt platform plugin "xcb"' \
    'no Qt platform plugin could be initialized'; do
    grep -qF "$expected" "$work/program.log" || fail "no display: the output lacks '$expected'"
done
wayland_line=$(grep -nF 'platform plugin "wayland"' "$work/program.log" | cut -d: -f1)
final_line=$(grep -nF 'no Qt platform plugin could be initialized' "$work/program.log" | cut -d: -f1)
((wayland_line < final_line)) || fail "no display: the failed attempts come after Qt's final message"
echo "PASS: the window scales with Xft.dpi, labels fit their keys, and only a start that fails explains itself"
