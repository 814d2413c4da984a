#!/usr/bin/env bash
# The real program among services that never answer and files that are no files, each with a
# stated bound, after which the window must work (a key, a result). A start is given
# $START_DEADLINE (harness.sh): what the program waits for before Qt starts, the X server's
# Xft.dpi and the session bus's greeting, each at most its own deadline, and then Qt's start.
# - DISPLAY naming an X server that accepts and never answers, with -platform offscreen: the
#   program never connects to it and builds its window within a start's bound (plain Qt starts
#   there too);
# - an X server that never answers the program's first connection (the look at its Xft.dpi): the
#   window appears within a start's bound, holding Qt's connection alone, the look's ended;
# - a session bus that accepts and never answers: the window appears within a start's bound,
#   which holds the greeting's whole deadline;
# - a FIFO in each picture's place: the window appears within a start's bound, About opens and
#   closes, and Ctrl+Q quits;
# - without a window manager, the work area shrunk to 1 x 1 at a corner and grown back: the
#   window is wholly on the screen each time, and at its first size again once the area is back.
# Clipboard owners that never answer or crawl are slow_clipboard_test.sh's.
# Usage: hostile_desktop_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"
unset WAYLAND_DISPLAY WAYLAND_SOCKET
silent_socket=$(dirname "$0")/silent_socket.py

type_keys() { xdotool key --delay 20 "$@"; }

# A result typed and read back: the window takes keys and evaluates.
works() {
    local window=$1 result
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    type_keys Escape 2 plus 3 Return
    result=$(copy_display ctrl+c)
    [[ "$result" == 5 ]] || fail "$2: 2 + 3 shows '$result' afterwards"
}

# start_silent NAME LOG: a socket that never answers; returns once it listens, and fails at once
# when the name is taken (an abstract name is shared with every other test on the machine).
silent_pid=""
start_silent() {
    python3 "$silent_socket" "$1" "$2" >"$work/silent.out" 2>&1 &
    silent_pid=$!
    cleanup_steps+=("kill $silent_pid 2>/dev/null")
    listening() { [[ "$(head -n 1 "$work/silent.out")" == ready ]]; }
    listening_or_ended() { listening || ! kill -0 "$silent_pid" 2>/dev/null; }
    try_for "$DEADLINE" listening_or_ended && listening
}

# --- An X server that never answers, and the offscreen platform.
display=""
for number in $(seq $((700 + RANDOM % 200)) 999); do
    [[ ! -e "/tmp/.X11-unix/X$number" ]] || continue
    if start_silent "@/tmp/.X11-unix/X$number" "$work/x.log"; then
        display=":$number"
        break
    fi
done
[[ -n "$display" ]] || fail "no silent X socket could be made"
# The accessibility cache lists the window once it is being built, the application object made:
# by its title, or (Qt 6.8, which lists it before it has one) by its class.
built() { grep -qE 'name="VESKARO v.*role=Window|role=Window obj=CalculatorGUI\(' "$work/program.log"; }
DISPLAY=$display QT_LOGGING_RULES="qt.accessibility.cache.debug=true" \
    "$build/veskaro" -platform offscreen >"$work/program.log" 2>&1 &
program_pid=$!
try_for "$START_DEADLINE" built || fail "silent X server, offscreen: no window within $START_DEADLINE s"
program_ended && fail "silent X server, offscreen: the program ended"
[[ ! -s "$work/x.log" ]] || fail "silent X server, offscreen: the program connected to the X server"
stop_program
kill "$silent_pid"
echo "silent X server with -platform offscreen: window built, no connection"

# --- An X server that never answers the program's first connection, its look at the Xft.dpi: the
# look gives up after its deadline and its connection ends then; Qt's own connection, the only one
# the program holds afterwards, brings the window.
start_xvfb
proxy_display=""
for number in $(seq $((700 + RANDOM % 200)) 999); do
    [[ ! -e "/tmp/.X11-unix/X$number" ]] || continue
    : >"$work/proxy.log"
    python3 "$(dirname "$0")/first_silent_proxy.py" "@/tmp/.X11-unix/X$number" "/tmp/.X11-unix/X${DISPLAY#:}" \
        "$work/proxy.log" >"$work/proxy.out" 2>&1 &
    proxy_pid=$!
    cleanup_steps+=("kill $proxy_pid 2>/dev/null")
    proxy_up() { [[ "$(head -n 1 "$work/proxy.out")" == ready ]] || ! kill -0 "$proxy_pid" 2>/dev/null; }
    try_for "$DEADLINE" proxy_up
    if [[ "$(head -n 1 "$work/proxy.out")" == ready ]]; then
        proxy_display=":$number"
        break
    fi
done
[[ -n "$proxy_display" ]] || fail "no proxy X socket could be made"
# The proxy passes bytes, not file descriptors: Qt keeps to X11 requests for its images here.
QT_XCB_NO_MITSHM=1 "$build/veskaro" -platform xcb -display "$proxy_display" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") || fail "look not answered: no window within $START_DEADLINE s"
grep -qx 'closed 1' "$work/proxy.log" || fail "look not answered: its connection is still open by the window's time"
opened=$(grep -c '^open' "$work/proxy.log")
closed=$(grep -c '^closed' "$work/proxy.log")
((opened - closed == 1)) || fail "look not answered: the program holds $((opened - closed)) X connections"
children=$(pgrep -P "$program_pid" || true)
[[ -z "$children" ]] || fail "look not answered: the program left $(ps -o args= -p "$children" | head -n 1) running"
works "$window" "look not answered"
stop_program
kill "$proxy_pid"
stop_xvfb
echo "X server silent to the first connection: the look's ended, one connection held, the window works"

# --- A session bus that never answers.
start_xvfb
start_silent "$work/bus" "$work/bus.log" || fail "the silent bus did not start"
started=$(clock_ms)
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" "$build/veskaro" -platform xcb >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") ||
    fail "silent session bus: no window within $START_DEADLINE s"
echo "silent session bus: window after $(($(clock_ms) - started)) ms"
[[ -s "$work/bus.log" ]] || fail "silent session bus: the program never tried the bus"
grep -q 'session bus did not answer' "$work/program.log" || fail "silent session bus: no word about it"
works "$window" "silent session bus"
stop_program
kill "$silent_pid"
stop_xvfb

# --- A FIFO in each picture's place.
copy=$work/fifo
mkdir -p "$copy/assets"
cp "$build/veskaro" "$copy/"
mkfifo "$copy/assets/icon-no-text.png" "$copy/assets/icon-512.png"
start_xvfb
started=$(clock_ms)
"$copy/veskaro" -platform xcb >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") || fail "FIFO pictures: no window within $START_DEADLINE s"
echo "FIFO pictures: window after $(($(clock_ms) - started)) ms"
works "$window" "FIFO pictures"
type_keys ctrl+i
about=$(find_window '^About$') || fail "FIFO pictures: Ctrl+I opened no About window within $DEADLINE s"
xdotool windowfocus --sync "$about" 2>/dev/null || true
type_keys Escape
poll "the About window to close" window_gone '^About$'
xdotool windowfocus --sync "$window" 2>/dev/null || true
type_keys ctrl+q
try_for "$DEADLINE" program_ended || fail "FIFO pictures: Ctrl+Q did not quit within $DEADLINE s"
wait "$program_pid" || fail "FIFO pictures: the program exited with status $?"
program_pid=""
stop_xvfb

# --- The work area shrunk to a corner and grown back, without a window manager.
start_xvfb 640x480x24
"$build/veskaro" -platform xcb >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") || fail "work area: no window"
on_screen() { window_geometry "$window" && ((x >= 0 && y >= 0 && x + width <= 640 && y + height <= 480)); }
poll "the window to fit the screen" on_screen
window_geometry "$window"
first="${width}x${height}"
set_work_area() { xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$1"; }
smallest() { window_geometry "$window" && ((width < 200)); }
set_work_area 639,479,1,1
poll "the window to draw itself smallest" smallest
poll "the window to stay on the screen in a 1 x 1 work area" on_screen
echo "work area 1 x 1 at the corner: the window ${width}x${height} at $x,$y"
set_work_area 0,0,640,480
grown() { window_geometry "$window" && [[ "${width}x${height}" == "$first" ]]; }
poll "the window to grow back to $first" grown
poll "the grown window to lie on the screen" on_screen
works "$window" "work area"
echo "work area: 1 x 1 and back, the window on the screen at $first"
stop_program

echo "PASS: silent X server and session bus, FIFO pictures and a shrinking work area"
