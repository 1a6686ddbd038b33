#!/usr/bin/env bash
# Builds Tabulon, copies the bundled demo program folder to a working folder
# and loads its games from the demo cache, without the network.
# Usage: bash scripts/demo.sh [WORKDIR]   (default: ./demo-run)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-demo-run}

if [ ! -x build/bin/tabulon-cli ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target tabulon-cli >/dev/null

rm -rf "$work"
mkdir -p "$work"
cp -r examples/demo/. "$work"/
home=$(cd "$work" && pwd)

build/bin/tabulon-cli load --airplane --home "$home"

echo
echo "Result file: $home/result.txt (side tables tb*.txt and result_alt.txt beside it)"
echo "First lines:"
head -n 4 "$home/result.txt" | cut -c1-300
