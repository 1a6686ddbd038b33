#!/usr/bin/env bash
# Builds Tabulon, copies the bundled demo program folder to a working folder
# and loads its games from the demo cache, without the network. When a
# display is available the window then opens on that folder.
# Usage: bash scripts/demo.sh [WORKDIR]   (default: ./demo-run)
# Set TABULON_DEMO_NO_WINDOW=1 to stay on the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-demo-run}

if [ ! -x build/bin/tabulon-cli ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target tabulon-cli tabulon >/dev/null

rm -rf "$work"
mkdir -p "$work"
cp -r examples/demo/. "$work"/
home=$(cd "$work" && pwd)

build/bin/tabulon-cli load --airplane --home "$home"

echo
echo "Result file: $home/result.txt (side tables tb*.txt and result_alt.txt beside it)"
echo "First lines:"
head -n 4 "$home/result.txt" | cut -c1-300

if [ -z "${TABULON_DEMO_NO_WINDOW:-}" ] && [ -z "${CI:-}" ] &&
   { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo
  echo "Opening the window on $home ..."
  TABULON_HOME="$home" build/bin/tabulon
fi
