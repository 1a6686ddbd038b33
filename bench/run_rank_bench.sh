#!/usr/bin/env bash
# Times the pairwise ranking ("Sort games") on generated data: GAMES games
# (default 2000) with DUELS recorded duels (default 20000), then MEASURED
# further duels (default 2000) through the model and through the window.
#
#   bash bench/run_rank_bench.sh [GAMES] [DUELS] [MEASURED]
#
# Environment: BUILD_DIR (default build). The window is drawn offscreen.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target bench_rank
echo "== build type: $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/bench_rank" "$@"
