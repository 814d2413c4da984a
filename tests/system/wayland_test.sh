#!/usr/bin/env bash
# Starts the real program on a headless Wayland compositor (weston) of its own, on a private socket
# in a private runtime folder, with no X server to fall back to; once with the output at scale 1,
# once at scale 2. The protocol log (WAYLAND_DEBUG=1) must show a toplevel titled "VESKARO v" +
# the version, with app id "veskaro", of 600 x 750 logical pixels, mapped with a buffer drawn at
# the output's scale; once the compositor has shown that frame (the frame callback came back) the
# program must still be running, having printed nothing else, until it is ended.
# Usage: wayland_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
# A desktop session's locale is UTF-8: newer Qt 6 warns on any other, which would break the silence
# checked below. A UTF-8 locale given stays.
[[ "$(locale charmap 2>/dev/null)" == UTF-8 ]] || export LC_ALL=C.UTF-8
version=$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$top/VERSION")
compositor_pid=""
cleanup_steps+=('[[ -z "$compositor_pid" ]] || kill "$compositor_pid" 2>/dev/null')

# The text tools read the log in the C locale: in others a range such as [a-z] may skip letters.
# The requests of the toplevel, in the protocol log: "<interface>.<request>(<arguments>)". The
# log's lines read "[time]  -> interface@id.request(...)" with the libwayland of Debian 12; newer
# ones name the event queue after the time ("[time] {Default Queue}  -> ...") and write objects as
# "interface#id". ids() turns either form into the first.
ids() { LC_ALL=C sed -E 's/([a-z_0-9]+)#([0-9]+)/\1@\2/g'; }
requests() {
    ids <"$work/program.log" |
        LC_ALL=C sed -En 's/^\[[ 0-9.]*\] +(\{[^}]*\} +)?-> ([a-z_0-9]+)@[0-9]+\.([a-z_]+\(.*\))$/\2.\3/p'
}
# Whether the program received the "done" of a frame callback it asked for: the compositor showed
# a frame and the program went on reading its events after that.
frame_shown() {
    ids <"$work/program.log" |
        LC_ALL=C awk '/^\[[ 0-9.]*\] +(\{[^}]*\} +)?-> wl_surface@[0-9]*\.frame\(new id wl_callback@[0-9]*\)$/ {
                          match($0, /wl_callback@[0-9]*/); asked[substr($0, RSTART, RLENGTH)] = 1 }
                      /^\[[ 0-9.]*\] +(\{[^}]*\} +)?wl_callback@[0-9]*\.done\(/ {
                          match($0, /wl_callback@[0-9]*/); if (substr($0, RSTART, RLENGTH) in asked) found = 1 }
                      END { exit !found }'
}
# Mapped: a buffer attached and committed after the first configure was acknowledged.
toplevel_mapped() {
    requests | LC_ALL=C awk '/^xdg_surface\.ack_configure/ {a = 1} a && /^wl_surface\.attach\(wl_buffer/ {b = 1}
                             b && /^wl_surface\.commit/ {found = 1} END {exit !found}'
}
# while_running COMMAND...: COMMAND's status, or the test fails if the program has ended.
while_running() {
    program_ended && fail "scale $scale: the program ended"
    "$@"
}
weston_ready() {
    [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && return 0
    kill -0 "$compositor_pid" 2>/dev/null || fail "weston did not start: $(cat "$work/weston-$scale.log")"
    return 1
}

for scale in 1 2; do
    socket=wayland-veskaro-$scale
    weston --backend=headless-backend.so --socket="$socket" --scale="$scale" --width=1600 --height=1600 \
        --idle-time=0 --no-config --log="$work/weston-$scale.log" >/dev/null 2>&1 &
    compositor_pid=$!
    try_for "$DEADLINE" weston_ready || true

    # Emptied here, not by the redirection in the new process: until that runs, the last scale's
    # protocol log would pass for this one's.
    : >"$work/program.log"
    WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=1 "$build/veskaro" >"$work/program.log" 2>&1 &
    program_pid=$!
    try_for "$START_DEADLINE" while_running toplevel_mapped || fail "scale $scale: no toplevel was mapped"
    try_for 20 while_running frame_shown || fail "scale $scale: no frame was shown"
    kill -0 "$program_pid" 2>/dev/null || fail "scale $scale: the program ended"

    all=$(requests)
    for expected in "xdg_toplevel.set_title(\"VESKARO v$version\")" 'xdg_toplevel.set_app_id("veskaro")' \
        'xdg_toplevel.set_min_size(600, 750)' 'xdg_toplevel.set_max_size(600, 750)' \
        "wl_surface.set_buffer_scale($scale)"; do
        LC_ALL=C grep -qxF "$expected" <<<"$all" || fail "scale $scale: no request $expected"
    done
    # The buffer holds the window's geometry (with Qt's own frame) at the output's scale.
    read -r geometry_width geometry_height < <(LC_ALL=C sed -n 's/^xdg_surface\.set_window_geometry([0-9]*, [0-9]*, \([0-9]*\), \([0-9]*\))$/\1 \2/p' <<<"$all" | tail -n 1)
    read -r buffer_width buffer_height < <(LC_ALL=C sed -n 's/^wl_shm_pool\.create_buffer(new id wl_buffer@[0-9]*, [0-9]*, \([0-9]*\), \([0-9]*\), .*/\1 \2/p' <<<"$all" | tail -n 1)
    [[ -n "${geometry_width:-}" && -n "${buffer_width:-}" ]] || fail "scale $scale: no window geometry or buffer"
    ((buffer_width == geometry_width * scale && buffer_height == geometry_height * scale)) ||
        fail "scale $scale: buffer ${buffer_width}x$buffer_height for a window of ${geometry_width}x$geometry_height"
    # Only the protocol log: no warning, no crash report.
    other=$(LC_ALL=C grep -v '^\[[ 0-9.]*\] ' "$work/program.log" || true)
    [[ -z "$other" ]] || fail "scale $scale: the program printed: $other"

    kill "$program_pid"
    status=0
    wait "$program_pid" || status=$?
    program_pid=""
    ((status == 143)) || fail "scale $scale: the program ended with status $status, not by the test's SIGTERM"
    kill "$compositor_pid"
    wait "$compositor_pid" 2>/dev/null || true
    compositor_pid=""
    echo "scale $scale: toplevel 'VESKARO v$version', app id veskaro, buffer ${buffer_width}x$buffer_height"
done
echo "PASS: the program runs on Wayland at scale 1 and 2"
