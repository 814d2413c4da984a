#!/usr/bin/env bash
# Builds VESKARO and starts it. Extra arguments go to the program (for example -platform offscreen).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/deps.sh" run
cmake -S "$top" -B "$top/build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" --target veskaro -j"$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && " $* " != *" -platform "* ]]; then
    echo "No display found: starting VESKARO on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$top/build/veskaro" "$@"
fi
exec "$top/build/veskaro" "$@"
