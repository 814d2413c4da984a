#!/usr/bin/env bash
# Builds VESKARO with its tests and runs every test (ctest). Exits non-zero when any test fails.
# VESKARO_BUILD_DIR picks the build folder (default build/; scripts/run.sh builds in build-run/
# instead), VESKARO_QT_MAJOR=5|6 the Qt; further arguments go to cmake.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARO_BUILD_DIR:-$top/build}

"$top/scripts/deps.sh" test
# VESKARO_QT_MAJOR=6 builds with Qt 6 (deps.sh installs it); unset, the build folder keeps its Qt.
qt=()
[[ -z "${VESKARO_QT_MAJOR:-}" ]] || qt=(-DVESKARO_QT_MAJOR="$VESKARO_QT_MAJOR")
cmake -S "$top" -B "$build" -DBUILD_TESTING=ON "${qt[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
