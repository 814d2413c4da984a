#!/usr/bin/env bash
# Every benchmark in one run, its results side by side at the end:
# - the engine against its floor (split at spaces, std::from_chars on every number), time per
#   token on flat and nested texts (1,000 to 1,000,000 levels): targets 3x flat, 4x nested, and
#   the time per token flat in depth;
# - start-up against the bare and styled floors, built with Qt 5 and with Qt 6, to the window's
#   map and to its first frame: target 1.15x the bare floor's first frame at 96 dpi.
# Usage: bench/run.sh [STARTS]   (STARTS of each start-up variant per desktop, default 15)
# Builds in build-bench/ (Qt 5, Release) and build-bench-qt6/; installs what it needs when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
starts=${1:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$top/scripts/deps.sh" bench
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DVESKARO_BENCH=ON >/dev/null
cmake --build "$top/build-bench" -j"$(nproc)" --target engine_bench >/dev/null

echo "== Engine"
"$top/build-bench/bench/engine_bench" --benchmark_filter=Ratio --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true | tee "$work/engine.txt"
echo
echo "== Start-up, Qt 5"
VESKARO_BUILD_DIR=$top/build-bench "$top/bench/startup/run.sh" "$starts" | tee "$work/startup-qt5.txt"
echo "== Start-up, Qt 6"
VESKARO_QT_MAJOR=6 VESKARO_BUILD_DIR=$top/build-bench-qt6 "$top/bench/startup/run.sh" "$starts" |
    tee "$work/startup-qt6.txt"

echo "== Side by side"
sed -n '/^Engine against the floor/,$p' "$work/engine.txt"
echo
echo "Start-up (medians of $starts starts each)"
grep -h '^summary: ' "$work/startup-qt5.txt" "$work/startup-qt6.txt" | sed 's/^summary: //'
