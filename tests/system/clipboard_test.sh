#!/usr/bin/env bash
# The real program's clipboard keys on a virtual X server, worked with real key presses (XTEST)
# and read and fed through the X clipboard with xclip: copy a result, paste an expression and
# evaluate it, copy and paste displays back onto an empty display, refuse a paste it cannot
# type, and quit with Ctrl+Q, after which the program must exit with status 0. Pastes whose
# meaning typing would change are refused; another program's text in the window's own clipboard
# form is typed like plain text; undo and redo, copy with nothing to copy, and a middle click,
# which pastes the primary selection.
# Every wait polls with a deadline.
# Usage: clipboard_test.sh <build folder> <offer_clipboard program> <Qt major version>
set -euo pipefail
build=$(cd "$1" && pwd)
offer_clipboard=$2
qt_major=$3
source "$(dirname "$0")/harness.sh"

# The display's text, copied with Ctrl+C alone: nothing selected copies the whole display.
display_text() { copy_display ctrl+c; }

expect_display() {
    local expected=$1 actual
    actual=$(display_text)
    [[ "$actual" == "$expected" ]] || fail "display shows '$actual', expected '$expected'"
}

type_keys() { xdotool key --delay 20 "$@"; }

start_xvfb
"$build/veskaro" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") ||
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

# expect_refusal WHAT: an error box is open; closes it and gives the keys back to the window.
# (What the box says, naming the place, is checked in-process by test_paste and test_clipboard.)
expect_refusal() {
    local box
    box=$(find_window '^Error$') || fail "no error box for $1"
    xdotool windowfocus --sync "$box"
    type_keys Return
    poll "the error box to close" window_gone '^Error$'
    xdotool windowfocus --sync "$window"
}

# Displays copied and pasted back onto an empty display: from the window's own copy, and as
# plain text put on the clipboard by another program, which is read as ordinary arithmetic:
# there a number before "√" has two readings and is refused.
round_trip() {
    local shown=$1 foreign=$2
    shift 2
    type_keys Escape "$@"
    # Reading the display copies it: the clipboard then holds the window's own copy.
    expect_display "$shown"
    type_keys Escape ctrl+v
    expect_display "$shown"
    set_clipboard "$shown"
    type_keys Escape ctrl+v
    if [[ $foreign == refused ]]; then
        expect_refusal "another program's '$shown'"
        # Still empty: a digit typed now is all the display shows.
        type_keys 7
        expect_display "7"
    else
        expect_display "$shown"
    fi
}
round_trip "ln 5" same l 5
round_trip "2 √ 9" refused s 9
round_trip "3 √ 8" refused 3 s 8
round_trip "( 5 ! ) × 2" same parenleft 5 exclam parenright asterisk 2
round_trip "2 ^ 10" same 2 asciicircum 1 0
round_trip "( -3 ) ^ 2" same parenleft minus 3 parenright asciicircum 2
round_trip "-5 + 1" same 2 minus 7 Return plus 1
round_trip "1e-05" same 1 slash 1 0 0 0 0 0 Return

# The "=" key evaluates, as Enter does.
type_keys Escape 1 plus 2 equal
expect_display "3"

# Texts as people write them, pasted and evaluated (by their own "=" or by Enter): each shows its
# value in ordinary arithmetic, or is refused and changes nothing.
rows=(
    '-2√9=|refused'
    '-(3)%5=|2'
    'ln5^2=|3.2188758249'
    'ln1!=|0'
    '√4!=|4.8989794856'
    '3√4|refused'
    $'12\n4|refused'
    '7 8|refused'
    '2.5.1|refused'
    '2.000,75|2000.75'
    $'12.99\n4.50|refused'
    '4*-2|-8'
    '3--1|4'
    '6 - -2|8'
    '10^-3|0.001'
    '2.5E2|250'
    '4·5|20'
    '4∗5|20'
    '9–4|5'
    '3²|9'
    '¾|0.75'
    'sqrt(9)|3'
    'ln(3)^2|1.2069489608'
    'ln(12)²|6.1747610582'
    'ln(1)!|1'
    '√(4)!|2'
    '3+ln5|4.6094379124'
    '2*ln(5)|3.2188758249'
    '10/ln2|14.4269504089'
    '4!!|refused'
    '.e20|refused'
    '1e|refused'
    '1,234.5|1234.5'
    '1.234,5|1234.5'
    "1'234'567|1234567"
    $'1\u2009234\u00A0567|1234567'
    '１２×３|36'
    '٧+٨|15'
    '4 x 5|20'
    '0x10|16'
    '0b101|5'
    '2**3|8'
    '=4*5|20'
    '7 mod 3|1'
    '2π|6.2831853072'
    'pi|3.1415926536'
    'e|2.7182818285'
    '1_000_000|1000000'
    '-2^2|-4'
    '2^-1|0.5'
    '2^3^2|512'
    '2(3+4)|14'
)
for row in "${rows[@]}"; do
    text=${row%%|*} value=${row#*|}
    type_keys Escape
    set_clipboard "$text"
    type_keys ctrl+v
    if [[ $value == refused ]]; then
        expect_refusal "a paste of '$text'"
        type_keys 7
        expect_display "7"
        continue
    fi
    [[ $text == *= ]] || type_keys Return
    expect_display "$value"
done

# A text with a character that is no key changes nothing and opens the error box.
# (What the box says, naming the place, is checked in-process by test_clipboard.)
type_keys Escape 7
expect_display "7"
set_clipboard "2+x"
type_keys ctrl+v
expect_refusal "a paste of '2+x'"
expect_display "7"

# Texts without one reading are refused and change nothing.
for text in "4!!" "12,500*2"; do
    type_keys Escape 7
    set_clipboard "$text"
    type_keys ctrl+v
    expect_refusal "a paste of '$text'"
    expect_display "7"
done
# A number on the display is not continued into no number: the result 1e-05 shortened to 1e-0.
type_keys Escape 1 slash 1 0 0 0 0 0 Return BackSpace
expect_display "1e-0"
set_clipboard ".5"
type_keys ctrl+v
expect_refusal "a paste of '.5' after '1e-0'"
expect_display "1e-0"
# -5^2 opening an expression (here after "("): -(5^2), as usually written.
type_keys Escape parenleft
set_clipboard "-5^2"
type_keys ctrl+v
expect_display "( - ( 5 ^ 2 ) "
# A NUL inside the text refuses it, as any character that is no key. Qt 5 ends an X clipboard
# text at its first NUL before the program sees it, so there the paste takes "5" alone.
type_keys Escape 7
printf '5\0+3' | xclip -i -selection clipboard 2>/dev/null
nul_offered() { [[ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null | tr '\0' @)" == "5@+3" ]]; }
poll "xclip to hold a NUL" nul_offered
type_keys ctrl+v
if ((qt_major >= 6)); then
    expect_refusal "a paste with a NUL"
    expect_display "7"
else
    expect_display "75"
fi
# The program's own result -5, pasted after "2 ×", is typed as written: not taken as "2 - 5".
type_keys Escape 2 minus 7 Return
expect_display "-5"
type_keys Escape 2 asterisk ctrl+v
expect_refusal "a paste of '-5' after '2 ×'"
expect_display "2 × "
# What the text plainly means: a comma that cannot group thousands, the Unicode minus, and a
# trailing "=" that evaluates.
for row in "1,5*2|1.5 × 2" "7−2|7 - 2" "(−5)^2|( -5 ) ^ 2" "2+3=|5"; do
    type_keys Escape
    set_clipboard "${row%%|*}"
    type_keys ctrl+v
    expect_display "${row#*|}"
done

# Another program offering a text in the window's own form too: read like plain text.
for row in "2*(3+4)|2 × ( 3 + 4 ) " "(((((((|( ( ( ( ( ( ( " "% 9|refused" "2 3 +|refused" "4 × 2 ^|4 × 2 ^ "; do
    type_keys Escape
    rm -f "$work/offer.out"
    QT_QPA_PLATFORM=xcb "$offer_clipboard" "${row%%|*}" "${row%%|*}" >"$work/offer.out" 2>"$work/offer.log" &
    offered() { [[ "$(cat "$work/offer.out" 2>/dev/null)" == offered ]] && clipboard_is "${row%%|*}"; }
    poll "offer_clipboard to offer '${row%%|*}'" offered
    type_keys ctrl+v
    if [[ ${row#*|} == refused ]]; then
        expect_refusal "another program's '${row%%|*}'"
        type_keys 7
        expect_display "7"
    else
        expect_display "${row#*|}"
    fi
done

# Copy with nothing to copy leaves the clipboard alone: the paste after it gets the old text.
set_clipboard "42"
type_keys Escape ctrl+c ctrl+v
expect_display "42"

# Undo and redo: each key, paste and evaluation is one step.
type_keys Escape 6 asterisk 7 Return
expect_display "42"
type_keys ctrl+z
expect_display "6 × 7"
type_keys ctrl+z ctrl+z
expect_display "6"
type_keys ctrl+shift+z ctrl+shift+z ctrl+shift+z
expect_display "42"
type_keys plus 1 Return
expect_display "43"

# A middle click on the display pastes the primary selection.
type_keys Escape 9
printf '%s' "*3" | xclip -i -selection primary 2>/dev/null
primary_is() { [[ "$(timeout 5 xclip -o -selection primary 2>/dev/null || true)" == "*3" ]]; }
poll "xclip to hold the primary selection" primary_is
eval "$(xdotool getwindowgeometry --shell "$window")"
# The display lies under the menu bar, across the window's width.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 80)) click 2
expect_display "9 × 3"

# Ctrl+Q quits, as the close button does.
type_keys ctrl+q
poll "the program to end after Ctrl+Q" program_ended
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "the program exited with status $status after Ctrl+Q"
echo "PASS: copy, paste and quit work on the real window with real key presses"
