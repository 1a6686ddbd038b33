#!/usr/bin/env bash
# Times the votes and plays downloads of one game working from the cache:
# PAGES pages of 100 rating comments and of 100 plays, read back as a second
# load run would (airplane mode).
#
#   bash bench/run_votes_bench.sh [PAGES] [RUNS]     default 200 pages, 3 runs
#
# Environment: BUILD_DIR (default build).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
pages=${1:-200}
runs=${2:-3}
if ! [[ $pages =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bash bench/run_votes_bench.sh [PAGES] [RUNS]" >&2
    exit 2
fi
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target bench_votes
"$build/bin/bench_votes" "$pages" "$runs"
