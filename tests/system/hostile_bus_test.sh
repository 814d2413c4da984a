#!/usr/bin/env bash
# The real program beside session buses that stall part way through the opening of a connection,
# each reached the way libdbus reaches it: an address in DBUS_SESSION_BUS_ADDRESS (Unix, TCP, a
# program on a socket pair), or, with that variable empty, the "bus" socket of XDG_RUNTIME_DIR
# (a relative folder, a name that is not UTF-8). In each case the window must appear within its
# bound, then take keys and evaluate, and the program must say in one line that it went on without
# the bus; a program it started for the bus must be gone.
# The bound: a start beside no bus at all is timed first, on the same machine and build; a
# stalling bus may add the program's deadline for the opening (BUS_GREETING_DEADLINE, harness.sh)
# and no more, so each start is given that deadline, three times the plain start (a loaded machine
# varies from one start to the next) and a second to spare: 3.9 s where a plain start takes 0.3 s.
# Usage: hostile_bus_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"
unset WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
stalling_bus=$(dirname "$0")/stalling_bus.py

type_keys() { xdotool key --delay 20 "$@"; }

# start_with NAME VARIABLE=VALUE...: starts the program with those variables, from $work, and
# prints the milliseconds until its window showed; sets $window.
window=""
start_with() {
    local name=$1 started
    shift
    started=$(clock_ms)
    (cd "$work" && exec env "$@" "$build/veskaro" -platform xcb) >"$work/program.log" 2>&1 &
    program_pid=$!
    window=$(find_window '^VESKARO v' "$START_DEADLINE") || fail "$name: no window within $START_DEADLINE s"
    elapsed=$(($(clock_ms) - started))
}

# A result typed and read back: the window takes keys and evaluates.
works() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    type_keys Escape 2 plus 3 Return
    local result
    result=$(copy_display ctrl+c)
    [[ "$result" == 5 ]] || fail "$1: 2 + 3 shows '$result' afterwards"
}

# start_bus HOW WHERE: a stalling bus; sets $bus_address once it listens.
bus_pid=""
start_bus() {
    : >"$work/bus.log"
    python3 "$stalling_bus" "$1" "$2" "$work/bus.log" >"$work/bus.out" 2>&1 &
    bus_pid=$!
    cleanup_steps+=("kill $bus_pid 2>/dev/null")
    listening() { [[ "$(head -n 1 "$work/bus.out")" == ready* ]]; }
    poll "the bus to listen" listening
    bus_address=$(head -n 1 "$work/bus.out" | cut -d' ' -f2-)
}

start_xvfb
start_with "no bus" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
plain=$elapsed
stop_program
bound=$((BUS_GREETING_DEADLINE * 1000 + 3 * plain + 1000))
echo "a start beside no bus: window after $plain ms; each stalling bus is given $bound ms"

# expect_left NAME [BUS]: the window came in time, works, and the program said it went on
# without the bus; BUS set: the bus was tried.
expect_left() {
    echo "$1: window after $elapsed ms"
    ((elapsed <= bound)) || fail "$1: the window took $elapsed ms, more than $bound ms"
    grep -q 'session bus did not answer' "$work/program.log" || fail "$1: no word that the bus was left"
    [[ -z "${2:-}" ]] || grep -q connected "$work/bus.log" || fail "$1: the program never tried the bus"
    works "$1"
    stop_program
    if [[ -n "${2:-}" ]]; then
        kill "$bus_pid"
        wait "$bus_pid" 2>/dev/null || true
    fi
}

start_bus after-auth "$work/bus"
start_with "OK, then no reply to Hello" DBUS_SESSION_BUS_ADDRESS="$bus_address"
expect_left "a bus that answers the authentication with OK and stalls" bus
rm -f "$work/bus"

start_bus one-byte "$work/bus"
start_with "one byte" DBUS_SESSION_BUS_ADDRESS="$bus_address"
expect_left "a bus that answers one byte and stalls" bus

start_bus after-auth tcp
start_with "TCP" DBUS_SESSION_BUS_ADDRESS="$bus_address"
expect_left "a TCP bus that answers the authentication and stalls" bus

# The runtime folder's bus: with the address variable empty, relative, and not UTF-8.
for folder in run relative $'r\xff n'; do
    mkdir -p "$work/$folder"
    start_bus silent "$work/$folder/bus"
    case $folder in
        run) start_with "empty address" DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR="$work/run"
            expect_left "DBUS_SESSION_BUS_ADDRESS empty, a silent bus in XDG_RUNTIME_DIR" bus ;;
        relative) start_with "relative" XDG_RUNTIME_DIR=relative
            expect_left "XDG_RUNTIME_DIR relative, a silent bus there" bus ;;
        *) start_with "not UTF-8" XDG_RUNTIME_DIR="$work/$folder"
            expect_left "XDG_RUNTIME_DIR not UTF-8, a silent bus there" bus ;;
    esac
done

# A bus reached through a program that never answers: the program is ended, not left behind.
start_with "unixexec" DBUS_SESSION_BUS_ADDRESS=unixexec:path=/bin/sleep,argv1=1000
children=$(pgrep -P "$program_pid" || true)
[[ -z "$children" ]] || fail "unixexec: the program left $(ps -o args= -p "$children" | head -n 1) running"
expect_left "unixexec:path=/bin/sleep,argv1=1000"

echo "PASS: seven stalling session buses, each left within $bound ms"
