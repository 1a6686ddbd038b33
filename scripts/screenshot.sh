#!/usr/bin/env bash
# Takes pictures of the main window (one per options tab) and of the paths
# window with the demo data loaded, under a real X server (Xvfb), for a
# person to look at. The GUI tests draw them; nothing is committed.
#
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT_DIR]
#   BUILD_DIR   default: build
#   OUTPUT_DIR  default: BUILD_DIR/screenshots
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-$build/screenshots}")"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tst_screenshot >/dev/null
rm -rf "$build/screenshots"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bin/tst_screenshot" >"$log" 2>&1; then
  grep -E '^(FAIL|   Loc)' "$log" >&2 || true
  echo "screenshot.sh: the GUI tests failed under Xvfb; pictures may be missing" >&2
fi

if [ "$out" != "$build/screenshots" ]; then
  mkdir -p "$out"
  cp "$build"/screenshots/*.png "$out"/
fi
ls -1 "$out"/*.png
