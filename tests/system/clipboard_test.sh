#!/usr/bin/env bash
# The real program's clipboard keys on a virtual X server, worked with real key presses (XTEST)
# and read and fed through the X clipboard with xclip: copy a result, paste an expression and
# evaluate it, copy and paste displays back onto an empty display, refuse a paste it cannot
# type, and quit with Ctrl+Q, after which the program must exit with status 0.
# Every wait polls with a deadline.
# Usage: clipboard_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"

# copy_until <what> <command...>: presses Ctrl+C until the command succeeds, failing after the
# deadline. Copying the display again changes nothing, so a press that a busy program took late is
# simply followed by another.
copy_until() {
    local what=$1 end=$((SECONDS + DEADLINE))
    shift
    until xdotool key ctrl+c && "$@"; do
        ((SECONDS < end)) || fail "timed out waiting for $what"
        sleep 0.2
    done
}

# The display's text, copied with Ctrl+C alone: nothing selected copies the whole display.
display_text() {
    set_clipboard "@unread@"
    copy_until "Ctrl+C to copy the display" clipboard_is_not "@unread@"
    clipboard
}

expect_display() {
    local expected=$1 actual
    actual=$(display_text)
    [[ "$actual" == "$expected" ]] || fail "display shows '$actual', expected '$expected'"
}

type_keys() { xdotool key --delay 20 "$@"; }

start_xvfb
"$build/veskaro" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v') ||
    fail "no VESKARO window appeared"
xdotool windowfocus --sync "$window"

# Ctrl+C with nothing selected copies the result.
type_keys 1 2 plus 3 Return
expect_display "15"

# An expression on the clipboard, Ctrl+V, then Enter.
type_keys Escape
set_clipboard "2*(3+4)"
type_keys ctrl+v
expect_display "2 × ( 3 + 4 ) "
type_keys Return
expect_display "14"

# Shift+Insert pastes too, typed onto a result as keys would be: an operator continues it.
set_clipboard "+1"
type_keys shift+Insert
expect_display "14 + 1"

# Displays copied and pasted back onto an empty display: from the window's own copy, and as
# plain text put on the clipboard by another program.
round_trip() {
    local shown=$1
    shift
    type_keys Escape "$@"
    expect_display "$shown"
    copy_until "Ctrl+C to copy '$shown'" clipboard_is "$shown"
    type_keys Escape ctrl+v
    expect_display "$shown"
    set_clipboard "$shown"
    type_keys Escape ctrl+v
    expect_display "$shown"
}
round_trip "ln 5" l 5
round_trip "2 √ 9" s 9
round_trip "3 √ 8" 3 s 8
round_trip "( 5 ! ) × 2" parenleft 5 exclam parenright asterisk 2
round_trip "2 ^ 10" 2 asciicircum 1 0
round_trip "( -3 ) ^ 2" parenleft minus 3 parenright asciicircum 2
round_trip "-5 + 1" 2 minus 7 Return plus 1
round_trip "1e-05" 1 slash 1 0 0 0 0 0 Return

# A text with a character that is no key changes nothing and opens the error box.
type_keys Escape 7
expect_display "7"
set_clipboard "2+x"
type_keys ctrl+v
box=$(find_window '^Error$') ||
    fail "no error box for a paste of '2+x'"
# (What the box says, naming the character, is checked in-process by test_clipboard.)
xdotool windowfocus --sync "$box"
type_keys Return
poll "the error box to close" window_gone '^Error$'
xdotool windowfocus --sync "$window"
expect_display "7"

# Ctrl+Q quits, as the close button does.
type_keys ctrl+q
poll "the program to end after Ctrl+Q" program_ended
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "the program exited with status $status after Ctrl+Q"
echo "PASS: copy, paste and quit work on the real window with real key presses"
