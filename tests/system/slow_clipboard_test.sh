#!/usr/bin/env bash
# The real program pasting from clipboard owners that hang or crawl (silent_owner), each with a
# stated bound on how long the paste holds the window: from Ctrl+V (or the middle click) until the
# box saying nothing was pasted, or the pasted text, at most one of Qt's waits (5 s) in all and
# the time a paste answered at once takes on this machine (below), whatever the owner does:
# - an owner that never answers; one that lists its formats at once, or 2.4 s late, and never
#   sends the text (the late one on the clipboard and on the primary selection, which a middle
#   click pastes); one that answers each request 3 s late, and is asked once;
# - owners sending the text in pieces (an incremental transfer), a byte each 0.5 s and each 4 s;
# and owners whose text is pasted: one answering each request 0.3 s late, asked for its formats
# and its plain text only (text/plain;charset=utf-8 first, as Qt asks); a text in pieces a byte each 0.05 s, put back together; one offering
# STRING (Latin-1) and text/plain, whose STRING is read. After each the window takes keys.
# Usage: slow_clipboard_test.sh <build folder> <silent_owner program>
set -euo pipefail
build=$(cd "$1" && pwd)
silent_owner=$2
source "$(dirname "$0")/harness.sh"
unset WAYLAND_DISPLAY WAYLAND_SOCKET


type_keys() { xdotool key --delay 20 "$@"; }

start_xvfb
"$build/veskaro" -platform xcb >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' "$START_DEADLINE") || fail "no window"

# Milliseconds a paste may hold the window: one of Qt's waits, and the time the program takes to
# answer a paste at once on this machine twice over, at least a second: a paste from xclip refused
# at once (a character that is no key) is timed first, from the key to the error box. On an idle
# machine that is some 150 ms, and the bound 6 s; a loaded one or a sanitizer build takes longer.
set_clipboard "?"
xdotool windowfocus --sync "$window" 2>/dev/null || true
started=$(clock_ms)
xdotool key ctrl+v
box=$(find_window '^Error$') || fail "no error box for a paste of '?'"
at_once=$(($(clock_ms) - started))
bound=$((5000 + (at_once * 2 > 1000 ? at_once * 2 : 1000)))
echo "a paste refused at once: the box after $at_once ms; each paste below is given $bound ms"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
poll "the error box to close" window_gone '^Error$'

owner_pid=""
owning() { [[ "$(head -n 1 "$work/owner.out")" == ready ]]; }
# take SELECTION [OPTION...]: silent_owner takes the selection, with those options; the window
# has the focus again.
take() {
    local selection=$1
    shift
    "$silent_owner" "$@" "$selection" >"$work/owner.out" 2>&1 &
    owner_pid=$!
    cleanup_steps+=("kill $owner_pid 2>/dev/null")
    poll "silent_owner to take $selection" owning
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
done_with_owner() {
    kill "$owner_pid"
    wait "$owner_pid" 2>/dev/null || true
}

# The paste keys for a selection: Ctrl+V, or a middle click on the display (under the menu bar,
# across the window's width).
paste_keys() {
    if [[ $1 == PRIMARY ]]; then
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 80)) click 2
    else
        type_keys ctrl+v
    fi
}

# refused NAME SELECTION OPTION...: the paste from such an owner brings the box saying nothing was
# pasted within the bound; the box is closed, and the window then evaluates 2 + 3.
refused() {
    local name=$1 selection=$2 started box held result
    shift 2
    take "$selection" "$@"
    type_keys Escape
    started=$(clock_ms)
    paste_keys "$selection"
    box=$(find_window '^Paste$') || fail "$name: no word within $DEADLINE s that nothing was pasted"
    held=$(($(clock_ms) - started))
    echo "$name: the paste answered after $held ms"
    ((held <= bound)) || fail "$name: the paste held the window for $held ms"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    type_keys Return
    poll "the box to close" window_gone '^Paste$'
    done_with_owner
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    type_keys Escape 2 plus 3 Return
    result=$(copy_display ctrl+c)
    [[ "$result" == 5 ]] || fail "$name: 2 + 3 shows '$result' afterwards"
}

# pasted NAME RESULT OPTION...: the clipboard owner's text is pasted within the bound and, with
# Enter, shows RESULT.
pasted() {
    local name=$1 expected=$2 started result held
    shift 2
    take CLIPBOARD "$@"
    type_keys Escape
    started=$(clock_ms)
    # The copy waits until the window has handled the paste before it.
    result=$(copy_display ctrl+v ctrl+c)
    held=$(($(clock_ms) - started))
    echo "$name: pasted '$result' after $held ms"
    ((held <= bound)) || fail "$name: the paste held the window for $held ms"
    done_with_owner
    type_keys Return
    result=$(copy_display ctrl+c)
    [[ "$result" == "$expected" ]] || fail "$name: the paste evaluated shows '$result', expected '$expected'"
}

# asked EXPECTED: what the owner was asked for, in order, as silent_owner logged it.
asked() {
    local got
    got=$(sed -n 's/^asked //p' "$work/owner.out" | paste -sd ' ')
    [[ "$got" == "$1" ]] || fail "the owner was asked for '$got', expected '$1'"
}

refused "silent owner" CLIPBOARD
refused "formats at once, never the text" CLIPBOARD --formats-after 0
refused "formats 2.4 s late, never the text" CLIPBOARD --formats-after 2400
refused "primary: formats 2.4 s late, never the text" PRIMARY --formats-after 2400
refused "answering each request 3 s late" CLIPBOARD --after 3000 "7*6"
asked "TARGETS"
refused "text in pieces, a byte each 0.5 s" CLIPBOARD --incr 500 "1+2+3+4+5+6+7+8+9+10"
refused "text in pieces, a byte each 4 s" CLIPBOARD --incr 4000 "7*6"

pasted "answering each request 0.3 s late" 42 --after 300 "7*6"
asked "TARGETS text/plain;charset=utf-8"
pasted "text in pieces, a byte each 0.05 s" 55 --incr 50 "1+2+3+4+5+6+7+8+9+10"
pasted "STRING and text/plain offered" 0.75 --offer text/plain 9 --offer STRING $'\xbe'
asked "TARGETS STRING"

kill -TERM "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "PASS: no paste held the window longer than $bound ms, and the slow owners' texts were pasted"
