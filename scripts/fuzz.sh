#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each in turn on a
# corpus that starts from the fixtures in tests/data. A crash, a leak or an
# input slower than 5 seconds leaves its input in build-fuzz/findings/ and
# makes the script fail (turn it into a regular test before fixing it).
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 seconds, every target)
#
# FUZZ_RUNS=N also ends each target after N executions, whichever comes first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
runs="${FUZZ_RUNS:--1}"

command -v clang++ >/dev/null || { echo "missing clang++ (bash scripts/install-deps.sh)" >&2; exit 1; }

data="$root/tests/data"

# Where each target's first inputs come from: a folder of fixtures is copied,
# the others are made from fixture lines in the shape the target reads.
declare -A seeds=(
  [fuzz_rankfile]="$data/analysis/rankfiles"
  [fuzz_scriptcheck]="$data/lists/scripts"
  [fuzz_searchpage]="$data/lists/pages"
  [fuzz_rankpage]="$data/lists/pages"
)
seed() {
  local target=$1 corpus=$2 i=0
  if [ -n "${seeds[$target]:-}" ]; then
    cp -n "${seeds[$target]}"/* "$corpus"/ 2>/dev/null || true
    return
  fi
  case $target in
  fuzz_commatext) # one result or table line per input
    find "$data" -name '*.csv' -o -name 'result_*.txt' | while read -r f; do
      while IFS= read -r line; do
        i=$((i + 1)); printf '%s' "$line" >"$corpus/seed-$(basename "$f")-$i"
      done <"$f"
    done ;;
  fuzz_gamefilter) # a filter line, then a result line
    while IFS= read -r cond; do
      while IFS= read -r line; do
        i=$((i + 1)); printf '%s\n%s' "$cond" "$line" >"$corpus/seed-$i"
      done <"$data/consumers/result_sample.txt"
    done <"$data/consumers/filters.txt" ;;
  fuzz_reportcondition) # a condition, then the values of the columns a, b and c
    while IFS= read -r cond; do
      i=$((i + 1)); printf '%s\n7.5\nCatan\n%s' "$cond" "$cond" >"$corpus/seed-$i"
    done <"$data/consumers/filters.txt" ;;
  fuzz_reporttemplate) # the demo's print template
    cp "$root/examples/demo/report1.txt" "$corpus/seed-demo" ;;
  fuzz_allpage) # the page number, then a listing page
    { printf '1\n'; cat "$data/lists/pages/listing.html"; } >"$corpus/seed-listing" ;;
  fuzz_exporttemplate) # the demo's export template, then result lines
    { cat "$root/examples/demo/expHTML.txt"; printf -- '---\n'; cat "$data/consumers/result_sample.txt"; } \
      >"$corpus/seed-demo" ;;
  esac
}

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABULON_FUZZ=ON -DTABULON_BUILD_TESTS=OFF -DTABULON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/findings"
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  [ -n "$(ls -A "$corpus")" ] || seed "$t" "$corpus"
  echo "== $t ($seconds s${FUZZ_RUNS:+, at most $runs runs})"
  log="$build/findings/$t.log"
  if ! "$build/bin/$t" -max_total_time="$seconds" -runs="$runs" -timeout=5 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$build/findings/$t-" -print_final_stats=1 \
    "$corpus" >"$log" 2>&1; then
    failed=1
    tail -n 40 "$log"
  fi
  grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|#[0-9]+ +DONE)" \
    "$log" || true
done
exit "$failed"
