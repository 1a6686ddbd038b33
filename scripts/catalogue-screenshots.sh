#!/usr/bin/env bash
# Pictures of the demo's collection catalogue for a person to look at:
# loads the demo folder from its cache (as scripts/demo.sh does), writes its
# catalogue with `tabulon-cli export catalogue`, and takes screenshots in
# headless chromium: the grid at desktop width, one column at phone width,
# and a game's card open at both widths. Nothing is committed.
#
# Usage: scripts/catalogue-screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
#   BUILD_DIR   default: build
#   OUTPUT_DIR  default: BUILD_DIR/screenshots
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-$build/screenshots}")"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tabulon-cli >/dev/null
work="$build/catalogue-demo"
rm -rf "$work"
mkdir -p "$work" "$out"
cp -r "$root/examples/demo/." "$work/home/"
"$build/bin/tabulon-cli" load --airplane --home "$work/home" >/dev/null 2>&1
"$build/bin/tabulon-cli" export catalogue --home "$work/home" --output "$work/catalogue"
python3 "$root/scripts/catalogue_screenshots.py" "$work/catalogue" "$out"
