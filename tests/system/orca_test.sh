#!/usr/bin/env bash
# The real program heard through Orca, the screen reader, as a blind user hears it: on a virtual X
# server, in a private D-Bus session with the accessibility bus, the keys typed as real key presses
# (XTEST). What Orca says is read from its debug log, whose speech lines it writes whether or not a
# speech synthesizer answers. Checked: every typed key is echoed, the result is spoken after Return
# and the removed character after BackSpace, the error box is read as an alert, and the new
# appearance is told after Ctrl+M; the display hands Orca only the text that changed. Then: a menu
# command chosen by keyboard, after which the display has the focus again (Escape clears, a result
# is heard); every box read with its message, each time; Tab to a key, its name heard, Space types
# it; a paste and an undo heard with the expression they left, a copy and a clear told where Qt can;
# the display's caret read as the arrows and Home move it.
# Qt 5 has no way to tell the appearance (an announcement, or a notification that a screen reader
# speaks): there Orca must say nothing for Ctrl+M but its key.
# Usage: orca_test.sh <build folder> <Qt version>
set -euo pipefail
build=$(cd "$1" && pwd)
qt_version=$2
qt_major=${qt_version%%.*}
qt_minor=${qt_version#*.}
qt_minor=${qt_minor%%.*}

DEADLINE=60  # seconds for any one wait; Orca and a sanitizer build on a loaded machine are slow

if [[ "${3:-}" != --in-session ]]; then
    source "$(dirname "$0")/harness.sh"
    start_xvfb
    # The session bus of the caller, if any, is left alone: the test runs on its own.
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
    status=0
    dbus-run-session -- "$0" "$build" "$qt_version" --in-session "$work" || status=$?
    exit "$status"
fi

# Inside the private session bus: $4 is the scratch folder, the X server runs.
work=$4
top=$(cd "$(dirname "$0")/../.." && pwd)
children=()
# Asked to end first: the accessibility bus launcher then ends the bus it started, which a KILL
# would leave running after the test, one more each run. Orca may hang on its way out, trying to
# say goodbye: whatever still runs after a few seconds is killed outright.
cleanup() {
    local child end=$((SECONDS + 5))
    for child in "${children[@]}"; do kill -TERM "$child" 2>/dev/null || true; done
    for child in "${children[@]}"; do
        while kill -0 "$child" 2>/dev/null && ((SECONDS < end)); do sleep 0.1; done
        kill -KILL "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    done
}
trap cleanup EXIT

# What Orca spoke, one line each, in quotes. Orca 48 adds the voice's settings after the text, and
# Orca 43 a space after a key's name: both are dropped.
speech() {
    grep -a "SPEECH OUTPUT: " "$work/orca.log" 2>/dev/null |
        sed -e 's/^.*SPEECH OUTPUT: //' -e 's/ *{[^}]*}$//' -e "s/ *'$/'/" || true
}

fail() {
    echo "FAIL: $*" >&2
    echo "Orca said:" >&2
    speech | sed 's/^/  /' >&2
    [[ -s "$work/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    [[ -z "${program:-}" ]] || kill -0 "$program" 2>/dev/null || echo "The program had ended." >&2
    exit 1
}

# poll <what> <command...>: runs the command until it succeeds, failing after the deadline.
poll() {
    local what=$1 end=$((SECONDS + DEADLINE))
    shift
    until "$@"; do
        ((SECONDS < end)) || fail "timed out waiting for $what"
        sleep 0.1
    done
}

# Speech since the mark set by mark_speech.
mark=0
mark_speech() { mark=$(speech | wc -l); }
# said_since_mark TEXT: Orca said TEXT since the mark; "A|B" accepts either (Orca 48 names some
# keys by their character, "+", where Orca 43 says "plus").
said_since_mark() {
    local text alternatives
    IFS='|' read -ra alternatives <<<"$1"
    for text in "${alternatives[@]}"; do
        speech | tail -n +$((mark + 1)) | grep -qF -- "$text" && return 0
    done
    return 1
}

# press KEY SAYS...: presses KEY once and waits until Orca has said each text after it.
press() {
    local key=$1 text
    shift
    mark_speech
    xdotool key "$key"
    for text in "$@"; do poll "Orca to say $text after $key" said_since_mark "$text"; done
}

# command KEY SAYS...: presses Ctrl+KEY and waits, Ctrl held down as a hand holds it, until Orca
# has said each text: Orca takes what a key changes for a command's doing while Ctrl is held.
command() {
    local key=$1 text
    shift
    mark_speech
    xdotool keydown ctrl
    xdotool key "$key"
    for text in "$@"; do poll "Orca to say $text after Ctrl+$key" said_since_mark "$text"; done
    xdotool keyup ctrl
}

# The accessibility bus first, its address on the root window, as a desktop session starts it:
# Qt and Orca read it there.
launcher=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/dbus-1/services/org.a11y.Bus.service)
"$launcher" --launch-immediately --a11y=1 >/dev/null 2>&1 &
children+=($!)
bus_address() { xprop -root AT_SPI_BUS 2>/dev/null | grep -q '"'; }
poll "the accessibility bus" bus_address

# Orca in English, with settings of its own (none: its defaults) and a line-buffered debug log,
# so that every line is in the file when it is spoken. Started as Orca's own command does, without
# its check for another Orca of the same user, which would stop a test running beside this one.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_CACHE_HOME="$work/home/cache" LC_ALL=C.UTF-8 LANGUAGE= \
    /usr/bin/python3 - "$work/orca.log" >"$work/orca.out" 2>&1 <<'EOF' &
import sys

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)

from orca import orca

# Orca 43 (Debian 12) hands out its settings manager from the orca module, Orca 48 (Debian 13) from
# a module of its own.
try:
    from orca import settings_manager

    manager = settings_manager.get_manager()
except (ImportError, AttributeError):
    manager = orca.getSettingsManager()
manager.activate(None, {})
sys.exit(orca.main())
EOF
children+=($!)
orca_ready() { speech | grep -q "Screen reader on"; }
poll "Orca to start" orca_ready

# A window manager, as users have one: it gives the focus to the window as it opens and back to it
# as a box closes. The test never sets the focus itself. An empty configuration: openbox's defaults.
echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$work/openbox.xml"
openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
children+=($!)
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll "openbox" window_manager_running

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/veskaro" >"$work/program.log" 2>&1 &
program=$!
children+=($program)
# harness.sh belongs to the outer shell, not this session: a plain poll.
window=""
find_calculator() { window=$(xdotool search --onlyvisible --name '^VESKARO v' 2>/dev/null | head -n 1); [[ -n "$window" ]]; }
mark_speech
poll "the window" find_calculator
poll "Orca to read the display" said_since_mark "'Expression text.'"

press 1 "'1'"
press 2 "'2'"
press plus "'plus'|'+'"
press 3 "'3'"
# Orca 43 speaks what a Return inserts in an edited text; later versions speak no such insertion,
# and the result reaches them as an announcement, which Qt has from 6.8 on. With neither, the
# result is on the display for the reader to read, but not spoken by itself.
orca_major=$(orca --version 2>/dev/null | sed -n 's/^Orca version \([0-9]*\).*/\1/p' || true)
# Whether a change that a key inserts reaches this reader as speech: the insertion itself (Orca 43)
# or Qt's announcement of it (6.8 and later).
hears_changes=0
((${orca_major:-43} <= 43 || qt_major > 6 || (qt_major == 6 && qt_minor >= 8))) && hears_changes=1
if ((hears_changes)); then
    press Return "'return'" "'15'"
else
    press Return "'return'"
fi
press BackSpace "'backspace'" "'5'"
press Escape "'escape'"
press 5 "'5'"
press slash "'slash'|'/'"
press 0 "'0'"
# Orca 43 reads the box's text with the alert; Orca 48 the alert's name and then its button.
if ((${orca_major:-43} <= 43)); then
    press Return "'return'" "'alert Error.'" "'Invalid expression:"
else
    press Return "'return'" "'alert Error.'"
fi
press Return "'return'" "'5 ÷ 0.'"
if ((qt_major >= 6)); then
    press ctrl+m "'notification Light appearance.'|'Light appearance'"
else
    mark_speech
    xdotool key ctrl+m shift
    # The echo of Shift comes after anything that Ctrl+M made Orca say.
    poll "Orca to echo Shift after Ctrl+M" said_since_mark "'left shift'"
    ! said_since_mark "appearance" || fail "Orca spoke of the appearance"
fi

# Every box read with its message, each time one opens (the error box above was the first), and
# the focus back on the display when it closes: a menu command chosen by keyboard (F10 selects
# "Guide", Return opens it, Return closes it), then two error boxes in a row. (Alt selects it too,
# but Qt takes Alt for the menu bar only when nothing comes between its press and its release,
# and Qt 5 hands a key to the screen reader before it handles it: a slow reader can make an
# earlier key come between.)
# close_box TITLE: Return closes the box; the window gets the focus back, and Orca reads the
# display, not the menu bar.
close_box() {
    press Return "'return'" "'Expression text."
    poll "the $1 box to close" box_gone "$1"
}
box_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
find_box() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# alert TITLE TEXT KEY: KEY opens the box TITLE, which Orca reads with its text.
alert() {
    if ((${orca_major:-43} <= 43)); then
        press "$3" "'alert $1.'" "'$2"
    else
        press "$3" "'alert $1.'"
    fi
}
press F10 "'Guide.'"
alert Guide "Simple guide:" Return
close_box Guide
press Escape "'escape'"
press 1 "'1'"
press plus "'plus'|'+'"
press 1 "'1'"
if ((hears_changes)); then
    press Return "'return'" "'2'"
else
    press Return "'return'"
fi
press parenleft "'left paren'|'('"
press 2 "'2'"
alert Error "Invalid expression:" Return
close_box Error
press Escape "'escape'"
press 7 "'7'"
press slash "'slash'|'/'"
press 0 "'0'"
alert Error "Invalid expression:" Return
close_box Error

# Tab reaches the keys, each named; Space types the focused key, Shift+Tab goes back to the display.
press Escape "'escape'"
# Orca 43 calls a key a "push button", Orca 48 a "button".
button() { echo "'$1 push button|'$1 button"; }
for key in Clear "Delete last entry" "Open parenthesis" "Close parenthesis" Root; do press Tab "$(button "$key")"; done
press Tab "$(button 7)"
# Space types the key, and the new expression is told where Qt can (not on Qt 5).
if ((qt_major >= 6)); then
    press space "'space'" "'notification 7.'|'7.'|'7'"
else
    press space "'space'"
fi
press shift+Tab "$(button Root)"
press Tab "$(button 7)"
for key in Root "Close parenthesis" "Open parenthesis" "Delete last entry" Clear; do
    press shift+Tab "$(button "$key")"
done
press shift+Tab "'Expression text." "'7"

# A copy, a paste, an undo and a clear: each is told, with the expression the paste and the undo
# left (readers speak what a Ctrl command inserts; the display hands them the whole new text).
press Escape "'escape'"
press 2 "'2'"
press asterisk "'star'|'asterisk'|'*'"
press 3 "'3'"
if ((qt_major >= 6)); then
    command c "'notification Copied 2 × 3.'|'Copied 2 × 3'"
    press Escape "'escape'" "'notification cleared.'|'cleared'"
else
    command c "'left control'"
    press Escape "'escape'"
fi
press 1 "'1'"
press plus "'plus'|'+'"
if ((hears_changes)); then
    command v "'1 + 2 × 3'"
    command z "'undo'" "'1 +"
else
    # Orca 48 with Qt before 6.8: neither an insertion nor an announcement is spoken.
    command v
    command z
fi
# With a screen reader the display has a caret, which the arrows and Home move: each character
# is read as the caret reaches it (a space says nothing).
press Left "''"
press Left "'plus'|'+'"
press Home "'1'"
# A key typed then goes in at the end, and the caret goes there first: Orca echoes the key.
press 4 "'4'"
if ((qt_major >= 6)); then
    press Escape "'escape'" "'notification cleared.'|'cleared'"
else
    press Escape "'escape'"
fi

# Menu round trips as a user makes them, the window manager handing the focus back: F10, a command
# (Guide, Controls, About in turn), the box closed by Return or Escape in turn, then a sum whose
# result Orca must speak: the display, not the menu item, is what Orca last heard of.
titles=(Guide Controls About)
for round in $(seq 0 19); do
    title=${titles[round % 3]}
    close=Return
    ((round / 3 % 2 == 0)) || close=Escape
    press F10 "'Guide.'"
    for ((step = 0; step < round % 3; step++)); do press Right; done
    press Return
    poll "the $title box to open" find_box "$title"
    press "$close" "'Expression text."
    poll "the $title box to close" box_gone "$title"
    press Escape "'escape'"
    press 3 "'3'"
    press plus "'plus'|'+'"
    press $((round % 10)) "'$((round % 10))'"
    if ((hears_changes)); then
        press Return "'return'" "'$((3 + round % 10))'"
    else
        press Return "'return'"
    fi
done

# A key typed with the focus on a keypad key goes to the display, and Orca follows it there.
press Escape "'escape'"
press Tab "$(button Clear)"
press 2 "'Expression text." "'2'"
press plus "'plus'|'+'"
press 3 "'3'"
((hears_changes)) && press Return "'return'" "'5'" || press Return "'return'"

# The division sign typed by its own key (as some layouts and keypads have it) divides.
press Escape "'escape'"
press 6 "'6'"
# Mapped onto a key of its own first: for a keysym the map lacks, xdotool maps a spare key only for
# the moment of the press and takes it back at once, and a program that reads the press after that
# reads no division sign.
xmodmap -e "keycode 255 = division"
press division
press 2 "'2'"
((hears_changes)) && press Return "'return'" "'3'" || press Return "'return'"

# The display's text changes as Orca got them: (offset, length, text) of each insertion and
# deletion, in order. Only what a key changed; "=" replaces the whole expression by its result.
# Orca 43 names the display "[text | Expression]", Orca 48 "[text: 'Expression']" and logs each
# event again with its priority.
changes=$(grep -a -o "EVENT MANAGER: object:text-changed:[a-z]* for \[text\(: '\| | \)Expression'\?\].*)$" "$work/orca.log" |
    sed 's/^EVENT MANAGER: object:text-changed:\([a-z]*\) .*(\([0-9]*\), \([0-9]*\), \(.*\))$/\1 \2 \3 "\4"/' |
    head -n 11)
expected='insert 0 1 "1"
insert 1 1 "2"
insert 2 3 " + "
insert 5 1 "3"
delete 0 6 "12 + 3"
insert 0 2 "15"
delete 1 1 "5"
delete 0 1 "1"
insert 0 1 "5"
insert 1 3 " ÷ "
insert 4 1 "0"'
# Orca 48 logs a text without its spaces at either end: spaces are left out of the comparison, the
# offsets and lengths still count them.
[[ "${changes// /}" == "${expected// /}" ]] || fail "the display's changes were:
$changes
expected:
$expected"

echo "Orca said:"
speech | sed 's/^/  /'
echo "PASS: Orca echoes every key, speaks the result, the removed character, every box with its message, the keys reached by Tab, a paste and an undo, the caret's characters, and the appearance, copy and clear where Qt can tell them"
