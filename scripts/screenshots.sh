#!/usr/bin/env bash
# Takes the README's screenshots of the real window on a virtual X server: an expression typed with
# real key presses in the dark appearance (docs/screenshot-dark.png), then "=" and Ctrl+M for its
# result in the light appearance (docs/screenshot-light.png); then the same expression in the dark
# appearance on a desktop scaled to 200 % (Xft.dpi 192, docs/screenshot-200.png). Run it again
# after any visual change.
# Uses the program in $VESKARO_BUILD_DIR (default build/), building it first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARO_BUILD_DIR:-$top/build}
source "$top/scripts/xvfb.sh"

"$top/scripts/deps.sh" screenshots

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target veskaro -j"$(nproc)" >/dev/null

program_pid=""
cleanup() {
    [[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null || true
    stop_xvfb
}
trap cleanup EXIT

# start_program [Xft.dpi]: starts the program on a new virtual X server, at that desktop scale.
start_program() {
    stop_xvfb
    start_xvfb 2560x1600x24
    [[ -z "${1:-}" ]] || echo "Xft.dpi: $1" | xrdb -merge
    "$build/veskaro" >/dev/null 2>&1 &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^VESKARO v' | head -n 1)
    # No window manager runs here: give the window the keyboard focus directly.
    xdotool windowfocus --sync "$window"
}

stop_program() {
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

# Keys as a user types them: 2 ^ 10 / (3 + 5) - 2 S 16 + 0.25, where S is the root key.
expression=(2 asciicircum 1 0 slash parenleft 3 plus 5 parenright minus 2 s 1 6 plus 0 period 2 5)

capture() {
    sleep 0.5  # let the window repaint
    mkdir -p "$top/docs"
    import -window "$window" -strip -define png:exclude-chunks=date,time "$top/docs/$1"
    echo "wrote docs/$1"
}

start_program
xdotool key --delay 40 "${expression[@]}"
capture screenshot-dark.png
xdotool key Return ctrl+m
capture screenshot-light.png
stop_program

start_program 192
xdotool key --delay 40 "${expression[@]}"
capture screenshot-200.png
