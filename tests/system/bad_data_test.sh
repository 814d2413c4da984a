#!/usr/bin/env bash
# The shipped program started among bad data on a virtual X server: VERSION files it cannot use
# (none, a FIFO, a directory, 8 MiB of text, invalid UTF-8) and images that are missing or no
# usable PNG. Its window appears with the version text it could read ("unknown"), and the program
# is still running then, so it loaded its data without dying; it then ends by SIGTERM.
# Usage: bad_data_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"
unset WAYLAND_DISPLAY

# place_version FOLDER KIND: absent, fifo, directory, or the file's content.
place_version() {
    local folder=$1 kind=$2
    mkdir -p "$folder"
    case $kind in
        absent) ;;
        fifo) mkfifo "$folder/VERSION" ;;
        directory) mkdir "$folder/VERSION" ;;
        *) printf '%b' "$kind" >"$folder/VERSION" ;;
    esac
}

# place_images FOLDER KIND: absent, truncated (a third of the real PNG) or not PNG.
place_images() {
    local folder=$1/assets kind=$2 name size
    [[ "$kind" != absent ]] || return 0
    mkdir -p "$folder"
    for name in icon-no-text.png icon-512.png; do
        case $kind in
            truncated)
                size=$(stat -c %s "$top/assets/$name")
                head -c $((size / 3)) "$top/assets/$name" >"$folder/$name"
                ;;
            "not PNG") printf '<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$folder/$name" ;;
        esac
    done
}

# survives NAME PARENT-VERSION PROGRAM-VERSION IMAGES VERSION-SHOWN: a copy of the program in
# <top>/bin with the VERSION kinds in <top> and <top>/bin and the images beside it.
survives() {
    local name=$1 copy=$work/$1 window title
    mkdir -p "$copy/bin"
    cp "$build/veskaro" "$copy/bin/"
    place_version "$copy" "$2"
    place_version "$copy/bin" "$3"
    place_images "$copy/bin" "$4"

    start_xvfb
    "$copy/bin/veskaro" -platform xcb >"$work/program.log" 2>&1 &
    program_pid=$!
    window=$(find_window '^VESKARO v' 60) || true
    program_ended && fail "$name: the program ended by itself"
    [[ -n "$window" ]] || fail "$name: no VESKARO window appeared"
    title=$(xdotool getwindowname "$window")
    [[ "$title" == "VESKARO v$5" ]] || fail "$name: the title is '$title', expected 'VESKARO v$5'"
    kill -TERM "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    stop_xvfb
}

# 8 MiB: far past the largest VERSION file read.
huge=$(printf '1.0%*s' $((8 * 1024 * 1024 - 3)) '')
survives "no data at all" absent absent absent unknown
survives "FIFO and directory VERSION, truncated PNGs" fifo directory truncated unknown
survives "huge and invalid VERSION, images not PNG" "$huge" '\xff\xfe' "not PNG" unknown
echo "PASS: the program survives bad data around it and shows the version it could read"
