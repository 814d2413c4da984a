#!/usr/bin/env bash
# Builds VESKARO and starts it. Extra arguments go to the program (for example -platform offscreen).
# It builds in build-run/, a folder of its own without the tests, so it and scripts/test.sh
# (build/, with the tests) never reconfigure each other's build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-run

"$top/scripts/deps.sh" run
# VESKARO_QT_MAJOR=6 builds with Qt 6 (deps.sh installs it); unset, the build folder keeps its Qt.
qt=()
[[ -z "${VESKARO_QT_MAJOR:-}" ]] || qt=(-DVESKARO_QT_MAJOR="$VESKARO_QT_MAJOR")
cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF "${qt[@]}" >/dev/null
cmake --build "$build" --target veskaro -j"$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && " $* " != *" -platform "* ]]; then
    echo "No display found: starting VESKARO on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/veskaro" "$@"
fi
exec "$build/veskaro" "$@"
