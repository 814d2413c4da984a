#!/usr/bin/env bash
# Builds VESKARO with its tests and runs every test (ctest). Exits non-zero when any test fails.
# Builds in $VESKARO_BUILD_DIR, by default build/; scripts/run.sh builds in build-run/ instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARO_BUILD_DIR:-$top/build}

"$top/scripts/deps.sh" test
cmake -S "$top" -B "$build" -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
