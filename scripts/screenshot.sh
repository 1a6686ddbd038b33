#!/usr/bin/env bash
# Takes pictures of the windows for a person to look at, under a real X
# server (Xvfb) with a small window manager (openbox), so that frames,
# titles and the stacking of windows show as on a desktop: the four option
# tabs in the default look, start-up with stored paths, a busy-site wait and
# the word after a Stop. The GUI test tst_screenshot draws them; nothing is
# committed.
#
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT_DIR]
#   BUILD_DIR   default: build
#   OUTPUT_DIR  default: BUILD_DIR/screenshots
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-$build/screenshots}")"

for tool in xvfb-run openbox; do
  command -v "$tool" >/dev/null ||
    { echo "screenshot.sh: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tst_screenshot >/dev/null
rm -rf "$build/screenshots"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Inside the X session: the window manager first, then the test; the
# window manager ends with the session.
session='openbox >/dev/null 2>&1 & wm=$!
sleep 1
"$0" ; status=$?
kill "$wm" 2>/dev/null || true
exit $status'
if ! LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" \
    bash -c "$session" "$build/bin/tst_screenshot" >"$log" 2>&1; then
  grep -E '^(FAIL|   Loc)' "$log" >&2 || true
  echo "screenshot.sh: the screenshot test failed under Xvfb; pictures may be missing" >&2
fi

if [ "$out" != "$build/screenshots" ]; then
  mkdir -p "$out"
  cp "$build"/screenshots/*.png "$out"/
fi
ls -1 "$out"/*.png
