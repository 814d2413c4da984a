#!/usr/bin/env bash
# Processes a test started and left behind: once their parent is gone, init adopts them (parent
# 1). Every test of the suite runs with VESKARO_SUITE set to the build folder, which the programs
# it starts inherit; this lists the adopted ones that carry it and whose command line names a
# tool the tests start.
#   leftovers.sh begin FILE   notes those already there (an earlier run's), which are not counted
#   leftovers.sh check FILE   fails naming each one adopted since, after waiting for those ending
# Usage: leftovers.sh begin|check FILE, with VESKARO_SUITE set.
set -euo pipefail
mode=$1 noted=$2
: "${VESKARO_SUITE:?VESKARO_SUITE names the suite}"

# The tools the tests start, as their command lines name them.
tools='Xvfb|Xwayland|weston|dbus-daemon|dbus-launch|at-spi-bus-launcher|at-spi2-registryd|orca|openbox|tint2|xclip|xdotool|veskaro|offer_clipboard|silent_owner|selection_owner|silent_socket|close_window|panel|label_check|test_high_dpi|test_startup|test_desktop_services'

# The adopted processes of this suite: "PID COMMAND LINE" a line.
adopted() {
    local pid
    for pid in $(ps -eo pid=,ppid= | awk '$2 == 1 { print $1 }'); do
        # Another user's or a gone process cannot be read: it is none of ours.
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "VESKARO_SUITE=$VESKARO_SUITE" || continue
        local args
        args=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
        grep -qE "(^|/| )($tools)( |$)" <<<"$args" && echo "$pid $args"
    done
    return 0
}

case $mode in
begin)
    adopted | awk '{ print $1 }' >"$noted"
    ;;
check)
    [[ -f "$noted" ]] || : >"$noted"
    left=""
    # A process being ended may take a moment to go: up to 10 s.
    for _ in $(seq 50); do
        left=$(adopted | grep -vwFf "$noted" || true)
        [[ -n "$left" ]] || break
        sleep 0.2
    done
    if [[ -n "$left" ]]; then
        echo "FAIL: processes the tests started and left running, adopted by init:" >&2
        echo "$left" | cut -c1-200 >&2
        exit 1
    fi
    echo "PASS: no process of the suite left behind"
    ;;
*)
    echo "usage: leftovers.sh begin|check FILE" >&2
    exit 2
    ;;
esac
