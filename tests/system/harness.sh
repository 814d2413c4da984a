# Sourced by every system test: a scratch folder $work, waits with a deadline, a virtual X server,
# finding windows, the X clipboard, and clean-up of the X server, the program ($program_pid) and
# $work however the test ends. fail() reports, with the program's output when the test saved it
# to $work/program.log.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$top/scripts/xvfb.sh"

# Seconds for any one wait: generous for a sanitizer build on a loaded machine (a start to the
# window took at most 3.3 s under the sanitizers on 2 cores beside two busy loops and another
# tree's suite, where an idle machine takes under 1 s).
DEADLINE=${DEADLINE:-20}
# Seconds from the program's start until its window shows. Before Qt starts, the program waits
# for the X server's Xft.dpi (at most 3 s, startup.cpp) and then for the opening of a connection to
# the session bus (at most 2 s, startup.cpp): on a loaded machine a server that is slow to be scheduled can cost
# either its whole deadline, and a silent bus always costs its own. Qt's start and the window
# after that are given one wait's $DEADLINE.
X_LOOK_DEADLINE=3
BUS_GREETING_DEADLINE=2
START_DEADLINE=$((X_LOOK_DEADLINE + BUS_GREETING_DEADLINE + DEADLINE))

work=$(mktemp -d)
program_pid=""
# Commands run first on exit, last added first: a test adds its own (a compositor, helpers).
# VESKARO_KEEP_WORK=1 keeps $work (logs, screenshots) for a look after the test.
cleanup_steps=()
cleanup() {
    local i
    for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do eval "${cleanup_steps[i]}" || true; done
    [[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null || true
    stop_xvfb
    [[ -n "${VESKARO_KEEP_WORK:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -s "$work/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    # Where the keys went and who held the clipboard, when there is an X server.
    if [[ -n "$xvfb_pid" ]]; then
        echo "X: focus on '$(xdotool getwindowfocus getwindowname 2>&1)'," \
            "clipboard owned by window ${selection_owner:+$("$selection_owner" CLIPBOARD 2>&1)}," \
            "holding '$(timeout 5 xclip -o -selection clipboard 2>&1)'" >&2
    fi
    exit 1
}

# Milliseconds on bash's own clock. SECONDS counts whole seconds from the shell's start, so a
# deadline counted in it could end up to a second early. The clock's decimal separator is the
# locale's (a comma under de_DE): every non-digit is dropped.
clock_ms() { echo $((10#${EPOCHREALTIME//[!0-9]/} / 1000)); }

# try_for SECONDS COMMAND...: runs COMMAND until it succeeds; returns 1 once the seconds pass.
try_for() {
    local deadline=$(($(clock_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(clock_ms) < deadline)) || return 1
        sleep 0.05
    done
}

# poll WHAT COMMAND...: runs COMMAND until it succeeds, failing the test after $DEADLINE seconds.
poll() {
    local what=$1
    shift
    try_for "$DEADLINE" "$@" || fail "timed out waiting for $what"
}

# find_window PATTERN [SECONDS]: prints the first visible window whose name matches PATTERN,
# looking again until it appears or the seconds (default $DEADLINE) pass. Each look is a fresh
# xdotool, so one that fails (a window going away while xdotool reads it) is simply repeated.
find_window() {
    local found=""
    look() { found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true) && [[ -n "$found" ]]; }
    try_for "${2:-$DEADLINE}" look "$1" || return 1
    echo "$found"
}

# window_geometry WINDOW: sets x, y, width and height to where the window lies on the screen.
window_geometry() {
    local geometry
    geometry=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    width=$(awk '/ Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/ Height:/ {print $2}' <<<"$geometry")
}

# stop_program: ends the program ($program_pid) and waits for it.
stop_program() {
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# The X clipboard. xclip -i returns before its background process has taken the clipboard: that
# process sends the request later, under load after a copy the program made meanwhile, which it
# would then overwrite. set_clipboard therefore waits until the clipboard's owner has changed.
selection_owner=${VESKARO_SELECTION_OWNER:-}
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null || true; }
clipboard_is() { [[ "$(clipboard)" == "$1" ]]; }
need_selection_owner() {
    [[ -x "$selection_owner" ]] || fail "VESKARO_SELECTION_OWNER does not name the selection_owner program"
}
clipboard_owner() {
    need_selection_owner
    "$selection_owner" CLIPBOARD
}
clipboard_owner_is_not() { [[ "$(clipboard_owner)" != "$1" ]]; }

# set_clipboard TEXT: puts TEXT on the clipboard as another program would; returns once xclip
# owns the clipboard. An empty TEXT empties it.
set_clipboard() {
    local before
    before=$(clipboard_owner) || fail "cannot read the clipboard's owner"
    # xclip goes on in the background until another program takes the clipboard.
    printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1
    poll "xclip to take the clipboard" clipboard_owner_is_not "$before"
}

# copy_display KEY...: presses the keys that copy the program's display and prints the text the
# copy put on the clipboard. It waits for the program to take the clipboard after the keys: the
# program handles its keys in order, so by then it has handled every key typed before, a paste
# included. Nothing is put on the clipboard first, where a paste the program handles late would
# read it.
copy_display() {
    local next watcher
    # A new file each time: the watcher's output from an earlier copy must not pass for this one's.
    next=$(mktemp "$work/next-owner.XXXXXX")
    need_selection_owner
    "$selection_owner" --next CLIPBOARD >"$next" 2>&1 &
    watcher=$!
    listening() { [[ "$(head -n 1 "$next")" == ready ]]; }
    taken() { (($(wc -l <"$next") >= 2)); }
    if ! try_for "$DEADLINE" listening; then
        kill "$watcher" 2>/dev/null
        fail "selection_owner did not start listening: $(cat "$next")"
    fi
    xdotool key "$@"
    if ! try_for "$DEADLINE" taken; then
        kill "$watcher" 2>/dev/null
        fail "timed out waiting for $* to copy the display"
    fi
    wait "$watcher" || fail "selection_owner failed: $(cat "$next")"
    clipboard
}
