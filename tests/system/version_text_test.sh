#!/usr/bin/env bash
# A VERSION that is no plain number, in a copy of the checkout built in a folder outside it: it
# configures (the project takes the numbers it starts with, the package a Debian form of the text,
# with a message saying so, the software-centre data the text itself), the program builds, its
# title shows the text as written, "[*]" included, and the About window shows it as plain text:
# a version holding "<b>" gives an About window of the same height as one holding "[b]", where
# markup would have run the seven lines into one.
# Usage: version_text_test.sh <C++ compiler> <Qt major version>
set -euo pipefail
cxx=$1
qt_major=$2
source "$(dirname "$0")/harness.sh"

version='2.0-beta+1 [*] <b>'
plain_version='2.0-beta+1 [*] [b]'
checkout=$work/checkout
build=$work/elsewhere/build
mkdir -p "$checkout" "$work/elsewhere"

# The checkout's own files, without build folders: git's list (tracked and new files that are not
# ignored) in a git checkout, else everything but the build folders that git would ignore.
if git -C "$top" rev-parse --show-toplevel >/dev/null 2>&1; then
    git -C "$top" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [[ ! -e "$top/$file" ]] || printf '%s\0' "$file"; done |
        tar -C "$top" --null -T - -cf - | tar -C "$checkout" -xf -
else
    tar -C "$top" --exclude='./build*' --exclude='./out*' --exclude='./cmake-build*' --exclude=./.git -cf - . |
        tar -C "$checkout" -xf -
fi
printf '%s\n' "$version" >"$checkout/VERSION"

cmake -S "$checkout" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" \
    -DVESKARO_QT_MAJOR="$qt_major" >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configuring failed"; }
configured=$(<"$work/configure.log")
grep -qF 'project version: 2.0; package version: 2.0~beta+1.b' <<<"$configured" ||
    { cat "$work/configure.log" >&2; fail "the derived versions"; }
grep -qF 'cannot be a Debian version as written' <<<"$configured" || fail "no message about the package version"
# The manual page carries the package version.
grep -qF '"VESKARO 2.0~beta+1.b"' "$build/packaging/veskaro.1" ||
    fail "the manual page is not versioned 2.0~beta+1.b: $(grep '^\.TH' "$build/packaging/veskaro.1")"
# The software-centre release carries the text, escaped for XML.
metainfo=$build/packaging/veskaro.metainfo.xml
grep -qF '<release version="2.0-beta+1 [*] &lt;b&gt;" ' "$metainfo" || fail "the release entry: $(grep '<release' "$metainfo")"
# This build links no home page: AppStream 1.0 warns of that (url-homepage-missing), and of
# nothing else.
if ! appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1; then
    problems=$(grep -E '^ *[EW]: ' "$work/appstream.log" | grep -v ': url-homepage-missing$' || true)
    if [[ -n "$problems" ]] || ! grep -q ': url-homepage-missing$' "$work/appstream.log"; then
        cat "$work/appstream.log" >&2
        fail "the software-centre data does not validate"
    fi
fi

cmake --build "$build" --target veskaro -j2 >"$work/build.log" 2>&1 ||
    { tail -n 50 "$work/build.log" >&2; fail "building failed"; }
[[ "$(<"$build/VERSION")" == "$version" ]] || fail "no copy of VERSION beside the program"
[[ ! -e "$work/elsewhere/VERSION" ]] || fail "the build folder's parent must hold no VERSION"

# The About window's height, opened with Ctrl+I and closed with Escape.
about_height() {
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+i
    local about height
    about=$(find_window '^About$') || fail "no About window"
    height=$(xwininfo -id "$about" | awk '/^ *Height:/ {print $2}')
    xdotool key Escape
    try_for "$DEADLINE" window_gone '^About$' || true
    echo "$height"
}

start_xvfb
"$build/veskaro" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window '^VESKARO v' 30) ||
    fail "no VESKARO window appeared"
title=$(xprop -id "$window" _NET_WM_NAME)
[[ "$title" == "_NET_WM_NAME(UTF8_STRING) = \"VESKARO v$version\"" ]] || fail "title: $title"

marked_height=$(about_height)
printf '%s\n' "$plain_version" >"$build/VERSION"
plain_height=$(about_height)
[[ -n "$marked_height" && "$marked_height" == "$plain_height" ]] ||
    fail "About window of height $marked_height for '$version', $plain_height for '$plain_version'"

kill -TERM "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "PASS: VERSION '$version' configures, builds and shows as written (About height $marked_height)"
