#!/usr/bin/env bash
# Start-up benchmark. Starts the real program and floors (bare Qt windows, no GL) on a virtual X
# server, interleaved, RUNS times each (default 15), and measures from outside each process the
# time from exec until its window is mapped, until its first frame is drawn, and its resident
# memory (VmRSS) one second after the map. Does so on a desktop at 96 dpi, then at 192 dpi (200 %,
# the Xft.dpi resource). Prints medians and each one's ratio to the bare floor's. Targets for the
# program at 96 dpi: the first frame within 1.15x of the bare floor's and memory within 1.15x; at
# both, the first frame within 1.1x of the styled floor's: the same window's widgets with their
# glyph labels, fonts, theme button and dark style sheet, scaled for high DPI as the program is.
# The bare floor is not scaled: at 192 dpi under Qt 5 it draws a quarter of the pixels.
# Also runs, for comparison: the bare floor asking for Wayland first (where no compositor runs,
# Qt loads the Wayland plugin only to fail; the program names X11 at once there), and the bare
# floor and the program with the OpenGL stack allowed (no Qt::AA_ForceRasterWidgets).
# The last line of each desktop's table, "summary: ...", is what bench/run.sh collects.
# Usage: bench/startup/run.sh [RUNS]; builds in $VESKARO_BUILD_DIR (default build-bench/, or
# build-bench-qt6/ with VESKARO_QT_MAJOR=6, which builds program and floors with Qt 6).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
default_build=$top/build-bench
[[ "${VESKARO_QT_MAJOR:-5}" != 6 ]] || default_build=$top/build-bench-qt6
build=${VESKARO_BUILD_DIR:-$default_build}
runs=${1:-15}
source "$top/scripts/xvfb.sh"

"$top/scripts/deps.sh" bench
qt=()
[[ -z "${VESKARO_QT_MAJOR:-}" ]] || qt=(-DVESKARO_QT_MAJOR="$VESKARO_QT_MAJOR")
cmake -S "$top" -B "$build" -DVESKARO_BENCH=ON "${qt[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target veskaro startup_floor startup_styled_floor startup_veskaro_gl startup_launch >/dev/null

launch=$build/bench/startup/startup_launch
qt_version=$(pkg-config --modversion "Qt${VESKARO_QT_MAJOR:-5}Core" 2>/dev/null || echo "${VESKARO_QT_MAJOR:-5}")
floor=$build/bench/startup/startup_floor
names=(floor veskaro styled-floor floor-wayland-first floor-gl veskaro-gl)
commands=(
    "$floor"
    "$build/veskaro"
    "$build/bench/startup/startup_styled_floor"
    "env QT_QPA_PLATFORM=wayland;xcb $floor"
    "$floor --gl"
    "$build/startup_veskaro_gl"
)

work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
# A desktop session has a private runtime folder; no Wayland compositor runs in it.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Room for the window at twice its size.
screen=2560x1600x24
dpi=96
start_xvfb $screen

# The X server may be ended by someone else on a shared machine: start a new one when it is gone.
ensure_xvfb() {
    kill -0 "$xvfb_pid" 2>/dev/null || {
        echo "X server gone, starting another" >&2
        start_xvfb $screen
        echo "Xft.dpi: $dpi" | xrdb -merge
    }
}

measure() {  # measure INDEX: one start of variant INDEX, appended to its results
    local index=$1 line attempt
    for attempt in 1 2; do
        ensure_xvfb
        # The command words are split on spaces on purpose (no word holds a space).
        # shellcheck disable=SC2086
        if line=$("$launch" ${commands[$index]} 2>>"$work/${names[$index]}.log"); then
            echo "$line" >>"$work/${names[$index]}.txt"
            return
        fi
    done
}

median() {  # median COLUMN FILE
    awk -v c="$1" '{print $c}' "$2" | sort -g | awk '{v[NR] = $1} END {
        if (NR == 0) { print "nan"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

export LC_ALL=C
for dpi in 96 192; do
    echo "Xft.dpi: $dpi" | xrdb -merge
    rm -f "$work"/*.txt "$work"/*.log
    # One start of each to warm the caches, not counted.
    for index in "${!names[@]}"; do line=$("$launch" ${commands[$index]} 2>/dev/null) || true; done
    for ((round = 0; round < runs; round++)); do
        # Rotate the order so no variant always runs right after the same other one.
        for ((k = 0; k < ${#names[@]}; k++)); do
            measure $(((round + k) % ${#names[@]}))
        done
    done

    floor_ms=$(median 1 "$work/floor.txt")
    floor_kib=$(median 2 "$work/floor.txt")
    floor_cpu=$(median 3 "$work/floor.txt")
    floor_frame=$(median 4 "$work/floor.txt")
    echo "At $dpi dpi: medians of $runs runs each (CPU ms: processor time of the process when its window was mapped)"
    printf '%-20s %5s %8s %7s %9s %7s %8s %7s %8s %7s\n' variant runs "map ms" "x floor" "frame ms" "x floor" \
        "CPU ms" "x floor" "RSS MiB" "x floor"
    for name in "${names[@]}"; do
        touch "$work/$name.txt"
        count=$(wc -l <"$work/$name.txt")
        awk -v n="$name" -v r="$count" -v ms="$(median 1 "$work/$name.txt")" -v kib="$(median 2 "$work/$name.txt")" \
            -v cpu="$(median 3 "$work/$name.txt")" -v frame="$(median 4 "$work/$name.txt")" \
            -v fms="$floor_ms" -v fkib="$floor_kib" -v fcpu="$floor_cpu" -v fframe="$floor_frame" \
            'BEGIN { printf "%-20s %5d %8.1f %7.2f %9.1f %7.2f %8.1f %7.2f %8.1f %7.2f\n",
                     n, r, ms, ms / fms, frame, frame / fframe, cpu, cpu / fcpu, kib / 1024, kib / fkib }'
        if ((count < runs)); then sort -u "$work/$name.log" | grep startup_launch >&2 || true; fi
    done
    awk -v frame="$(median 4 "$work/veskaro.txt")" -v kib="$(median 2 "$work/veskaro.txt")" \
        -v sframe="$(median 4 "$work/styled-floor.txt")" -v fframe="$floor_frame" -v fkib="$floor_kib" \
        -v dpi="$dpi" -v qt="$qt_version" 'BEGIN {
        t = frame / fframe; m = kib / fkib; s = frame / sframe
        printf "summary: Qt %s at %d dpi, first frame: %.2fx the styled floor (target 1.10x) %s", qt, dpi, s,
            (s <= 1.1 ? "met" : "missed")
        if (dpi == 96)
            printf "; %.2fx the bare floor (target 1.15x) %s; memory %.2fx (target 1.15x) %s",
                t, (t <= 1.15 ? "met" : "missed"), m, (m <= 1.15 ? "met" : "missed")
        printf "\n" }'
    echo
done
