#!/usr/bin/env bash
# Starts the real program on a virtual X server and works it with real key presses (XTEST):
# title and size, a calculation, an error box, clearing, then a close request like a window
# manager's close button, after which the program must exit with status 0.
# Usage: window_test.sh <build folder> <close_window program>
set -euo pipefail
build=$(cd "$1" && pwd)
close_window=$2
source "$(dirname "$0")/harness.sh"

# The display's text, copied through the clipboard as a user would.
display_text() { copy_display ctrl+a ctrl+c; }

# The program reads the keys in order: a copy asked for after them shows their effect.
type_keys() { xdotool key --delay 30 "$@"; }

expect_display() {
    local expected=$1 actual
    actual=$(display_text)
    [[ "$actual" == "$expected" ]] || fail "display shows '$actual', expected '$expected'"
}

start_xvfb
"$build/veskaro" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") ||
    fail "no VESKARO window appeared"

version=$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$top/VERSION")
title=$(xdotool getwindowname "$window")
[[ "$title" == "VESKARO v$version" ]] || fail "title is '$title'"
geometry=$(xwininfo -id "$window")
grep -q 'Width: 600$' <<<"$geometry" && grep -q 'Height: 750$' <<<"$geometry" || fail "window is not 600x750"

xdotool windowfocus --sync "$window"
type_keys 6 asterisk 7
expect_display "6 × 7"
type_keys Return
expect_display "42"
type_keys 2 asciicircum 1 0 0 Return
expect_display "1267650600228229401496703205376"
type_keys Escape s 1 6 KP_Enter
expect_display "4"

# A failure opens the error box and leaves the expression in place.
type_keys Delete 5 slash 0 Return
find_window '^Error$' >/dev/null || fail "no error box"
type_keys Return
poll "the error box to close" window_gone '^Error$'
xdotool windowfocus --sync "$window"
expect_display "5 ÷ 0"
type_keys BackSpace 2 Return
expect_display "2.5"

"$close_window" "$window"
try_for "$DEADLINE" program_ended || fail "the program did not exit after the close request"
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "the program exited with status $status"
echo "PASS: the real window computes from real key presses and closes cleanly"
