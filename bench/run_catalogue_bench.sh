#!/usr/bin/env bash
# The collection catalogue's benchmark: writes the catalogue of N generated
# games (5,000 by default), each with a cached picture, and times the write
# (goal: under 5 s), then opens it in headless chromium and reads the page's
# own timing of its first render and of each filter change (goal: under
# 100 ms each). RUNS page runs (3 by default), medians.
#   bash bench/run_catalogue_bench.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-5000}
runs=${RUNS:-3}
work=${WORK:-build/bench-catalogue}

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target bench_catalogue >/dev/null
mkdir -p "$work"
echo "== writing the catalogue ($games games)"
build/bin/bench_catalogue "$games" "$work"
echo
echo "== the page in headless chromium"
python3 bench/catalogue_page_timing.py "$work/catalogue" "$runs"
