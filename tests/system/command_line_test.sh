#!/usr/bin/env bash
# The program's command line, with no display at all: --version prints the version text the title
# shows, --help a short usage, both with status 0; an unknown option one line naming it, status 2,
# printable and short whatever it holds. Qt's own options still pass before them. And a start with
# no display: a plain-words line first, then Qt's explanation, status 1, no abort and no core file;
# a -platform that cannot start is named as such.
# Then on virtual X servers: -display names the server the window opens on, whatever DISPLAY says,
# and that server's Xft.dpi decides the scale, with no Wayland library loaded where no compositor
# runs; a start without XDG_RUNTIME_DIR prints nothing; Xft.dpi
# values no desktop has are kept within 96..480 dpi; and a data folder with huge pictures and a
# VERSION linked to /proc/self/maps still gives a window with a short title and an About window.
# Usage: command_line_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -s "$work/out" ]] && sed 's/^/stdout: /' "$work/out" >&2
    [[ -s "$work/err" ]] && sed 's/^/stderr: /' "$work/err" >&2
    exit 1
}

# veskaro ARGUMENTS...: runs the program with no display; sets status, output in out and err.
veskaro() {
    status=0
    (cd "$work/cwd" && ulimit -c unlimited &&
        exec env -u DISPLAY -u WAYLAND_DISPLAY "$build/veskaro" "$@") >"$work/out" 2>"$work/err" || status=$?
}
mkdir "$work/cwd"

version=$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$build/VERSION")
# Qt's own options before it, with their values, pass (the unit test has the whole table).
for option in --version "-platform xcb --version" "--style=fusion --reverse --version"; do
    # shellcheck disable=SC2086  # the options are split on purpose
    veskaro $option
    ((status == 0)) || fail "$option: status $status"
    [[ $(cat "$work/out") == "VESKARO $version" ]] || fail "$option: not the version"
    [[ ! -s "$work/err" ]] || fail "$option: printed on stderr"
done

for option in --help -h; do
    veskaro "$option"
    ((status == 0)) || fail "$option: status $status"
    grep -q -- '--version' "$work/out" && grep -q -- '-platform' "$work/out" || fail "$option: no usage"
    [[ ! -s "$work/err" ]] || fail "$option: printed on stderr"
done

for option in --frobnicate -x "-platform offscreen --frobnicate"; do
    # shellcheck disable=SC2086
    veskaro $option
    ((status == 2)) || fail "$option: status $status, expected 2"
    [[ $(wc -l <"$work/err") -eq 1 ]] && grep -qF -- "'${option##* }'" "$work/err" ||
        fail "$option: not one line naming the option"
    [[ ! -s "$work/out" ]] || fail "$option: printed on stdout"
done

# No display: once with a runtime folder (a desktop session over ssh), once without.
for runtime in "$work/runtime" ""; do
    mkdir -p -m 700 "$work/runtime"
    rm -f "$work/cwd"/core*
    XDG_RUNTIME_DIR=$runtime veskaro
    ((status == 1)) || fail "no display (XDG_RUNTIME_DIR '$runtime'): status $status, expected 1"
    [[ $(head -n 1 "$work/err") == "VESKARO needs a graphical desktop (Wayland or X11) and found none."* ]] ||
        fail "no display: the first line does not say it plainly"
    for expected in 'Could not load the Qt platform plugin "wayland"' 'could not connect to display' \
        'no Qt platform plugin could be initialized'; do
        grep -qF "$expected" "$work/err" || fail "no display: Qt's explanation lacks '$expected'"
    done
    ! ls "$work/cwd"/core* >/dev/null 2>&1 || fail "no display: a core file was written"
done
# An unknown option is shown printable and short: no control character reaches the terminal.
veskaro $'--\e]0;owned\a\e[2J\n'"$(printf 'x%.0s' {1..100000})"
((status == 2)) || fail "an option with control characters: status $status, expected 2"
[[ $(wc -l <"$work/err") -eq 1 && $(wc -c <"$work/err") -lt 200 ]] || fail "an option with control characters: not one short line"
! LC_ALL=C grep -q $'[\x01-\x1f\x7f]' "$work/err" || fail "an option with control characters: they reach the terminal"
grep -qF -- "'--\x1b]0;owned\x07\x1b[2J\nxxx" "$work/err" || fail "an option with control characters: not shown escaped"

# A platform that does not exist is named, not taken for a missing desktop.
veskaro -platform no-such-platform
((status == 1)) || fail "-platform no-such-platform: status $status, expected 1"
[[ $(head -n 1 "$work/err") == "VESKARO cannot start the platform 'no-such-platform'"* ]] ||
    fail "-platform no-such-platform: the first line does not name it"
! grep -q "found none" "$work/err" || fail "-platform no-such-platform: said no desktop was found"
echo "PASS: --version, --help, unknown options and a start with no display"

# start_x SIZE: a virtual X server of that size, its display in $display; its pid joins x_servers.
x_servers=()
program_pid=""
trap '[[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null; for pid in "${x_servers[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
start_x() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    x_servers+=($!)
    local tries
    for ((tries = 0; tries < 200; tries++)); do
        [[ -s "$work/display" ]] && break
        sleep 0.05
    done
    display=:$(tr -d '[:space:]' <"$work/display")
    rm -f "$work/display"
}
# window_on DISPLAY: the program's window there once it shows, in $window; its size in $size.
window_on() {
    local deadline=$((SECONDS + 30))
    window=""
    while [[ -z "$window" ]] && ((SECONDS < deadline)); do
        window=$(DISPLAY=$1 xdotool search --onlyvisible --name '^VESKARO v' 2>/dev/null | head -n 1) || true
        [[ -n "$window" ]] || sleep 0.1
    done
    [[ -n "$window" ]] || return 1
    size=$(DISPLAY=$1 xwininfo -id "$window" | awk '/ Width:/ {w = $2} / Height:/ {h = $2} END {print w "x" h}')
}
# start_program ENVIRONMENT... PROGRAM ARGUMENTS...: starts the program with env in that
# environment, without Wayland or a runtime folder unless given, from a scratch folder.
start_program() {
    (cd "$work/cwd" && exec env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$@") >"$work/out" 2>"$work/err" &
    program_pid=$!
}
stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}
mkdir -p -m 700 "$work/runtime"

# DISPLAY names an 800 x 600 server at 192 dpi, -display a 1920 x 1200 one with no Xft.dpi: the
# window opens on the second at its full, unscaled size.
start_x 800x600
small=$display
echo "Xft.dpi: 192" | DISPLAY=$small xrdb -merge
start_x 1920x1200
large=$display
start_program DISPLAY=$small XDG_RUNTIME_DIR="$work/runtime" "$build/veskaro" -display "$large"
window_on "$large" || fail "-display $large: no window there"
[[ $size == 600x750 ]] || fail "-display $large: window of $size, expected 600x750"
# No compositor's socket in the runtime folder: Qt goes to X11 at once, without loading the Wayland
# client library for an attempt that could only fail.
! grep -q 'libwayland-client' "/proc/$program_pid/maps" || fail "no compositor: the Wayland library was loaded"
stop_program

# No XDG_RUNTIME_DIR on an X11 desktop: Wayland cannot be looked for, and nothing is said of it.
echo "Xft.dpi: 96" | DISPLAY=$large xrdb -merge
start_program DISPLAY=$large "$build/veskaro"
window_on "$large" || fail "no XDG_RUNTIME_DIR: no window"
sleep 1 # what it would print comes with the first frame
stop_program
[[ ! -s "$work/err" && ! -s "$work/out" ]] || fail "no XDG_RUNTIME_DIR: the program printed"

# Xft.dpi values no desktop has: the window as at 96 dpi, and at most as at 480 dpi (on this screen
# the window's own fit makes it smaller).
for dpi_size in 1:600x750 9999:3000x3750; do
    echo "Xft.dpi: ${dpi_size%:*}" | DISPLAY=$large xrdb -merge
    start_program DISPLAY=$large XDG_RUNTIME_DIR="$work/runtime" "$build/veskaro"
    window_on "$large" || fail "Xft.dpi ${dpi_size%:*}: no window"
    stop_program
    width=${size%x*} expected=${dpi_size#*:}
    ((width >= 600 && width <= ${expected%x*})) || fail "Xft.dpi ${dpi_size%:*}: window of $size"
done

# Hostile data: a VERSION that is a link to /proc/self/maps (a file the system reports as empty),
# a 4096 x 4096 window icon, and a 20000 x 20000 About picture.
echo "Xft.dpi: 96" | DISPLAY=$large xrdb -merge
mkdir -p "$work/hostile/bin/assets"
cp "$build/veskaro" "$work/hostile/bin/"
ln -s /proc/self/maps "$work/hostile/VERSION"
python3 - "$work/hostile/bin/assets" <<'PYTHON'
import struct, sys, zlib
def png(path, width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    packer = zlib.compressobj(1)
    row = b"\0" + b"\x80" * (4 * width)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
        out.write(chunk(b"IDAT", data) + chunk(b"IEND", b""))
png(sys.argv[1] + "/icon-no-text.png", 4096, 4096)
png(sys.argv[1] + "/icon-512.png", 20000, 20000)
PYTHON
start_program DISPLAY=$large XDG_RUNTIME_DIR="$work/runtime" "$work/hostile/bin/veskaro"
window_on "$large" || fail "hostile data: no window"
title=$(DISPLAY=$large xdotool getwindowname "$window")
[[ $title == "VESKARO vunknown" ]] || fail "hostile data: the title is ${#title} characters long"
DISPLAY=$large xdotool windowfocus --sync "$window" key ctrl+i
# The 20000 x 20000 picture is refused by its size, not decoded: the About window is as quick as
# any other, and gets the wait harness.sh gives any window on a loaded machine under the sanitizers.
about_deadline=20
about=""
deadline=$((SECONDS + about_deadline))
while [[ -z "$about" ]] && ((SECONDS < deadline)); do
    about=$(DISPLAY=$large xdotool search --onlyvisible --name '^About$' 2>/dev/null | head -n 1) || true
    [[ -n "$about" ]] || sleep 0.1
done
[[ -n "$about" ]] || fail "hostile data: no About window within $about_deadline s"
kill -0 "$program_pid" 2>/dev/null || fail "hostile data: the program ended"
stop_program
echo "PASS: -display, a start without XDG_RUNTIME_DIR, odd Xft.dpi values and hostile data"
