#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMake option TABULON_SANITIZE) and runs the whole test suite under them.
# A finding fails its test. Leaks that the system's libraries leave at exit
# are suppressed by scripts/sanitizer/lsan.supp, each with its reason.
#
# Usage: bash scripts/test-sanitize.sh [BUILD_DIR]   (default: build-sanitize)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-sanitize}")"

# -O1 with line tables: a third faster to build than the usual -O2 -g, and
# the findings still name their functions and lines.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DTABULON_WERROR=ON -DTABULON_SANITIZE=ON -DTABULON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j2
