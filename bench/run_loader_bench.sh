#!/usr/bin/env bash
# Times the game loader on generated game documents, next to two bare parsers
# reading the same files: pugixml (bench_pugiparse) and xmllint.
#
#   bash bench/run_loader_bench.sh [N]        N documents, default 10000
#
# Environment: BUILD_DIR (default build), SEED (default 1), BENCH_DIR (where
# generated sets are kept, default ${TMPDIR:-/tmp}/tabulon-bench; a set is
# reused when it was generated completely for the same N and seed).
# Needs the Debian packages time (/usr/bin/time) and libxml2-utils (xmllint).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-10000}
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bash bench/run_loader_bench.sh [N]" >&2
    exit 2
fi
seed=${SEED:-1}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
data=${BENCH_DIR:-${TMPDIR:-/tmp}/tabulon-bench}/n$n-seed$seed

missing=0
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; missing=1; }
command -v xmllint >/dev/null || { echo "missing xmllint (Debian package libxml2-utils)" >&2; missing=1; }
command -v python3 >/dev/null || { echo "missing python3" >&2; missing=1; }
((missing == 0)) || exit 1

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
rate() { awk -v n="$1" -v s="$2" 'BEGIN { if (s > 0) printf "%.0f", n / s; else print "-" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }

echo "== build ($build)"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Only what the benchmark runs; the tests are not needed here. The baselines
# do not need the program, so a program that does not build yet only drops
# the loader leg.
cmake --build "$build" --target bench_pugiparse
cli_built=1
if ! cmake --build "$build" --target tabulon-cli; then
    cli_built=0
    echo "tabulon-cli does not build: the loader is not timed." >&2
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")

echo "== documents ($data)"
if [ ! -f "$data/.complete" ]; then
    rm -rf "$data"
    mkdir -p "$data"
    python3 "$repo/bench/generate_games.py" "$n" "$data" --seed "$seed"
    touch "$data/.complete"
else
    echo "reusing the documents generated earlier"
fi
count=$(find "$data/xml" -name '*.xml' | wc -l)
megabytes=$(find "$data/xml" -name '*.xml' -printf '%s\n' | awk '{ s += $1 } END { printf "%.1f", s / 1e6 }')
echo "$count documents, $megabytes MB"

# Every leg reads the files from memory, not from disk.
find "$data/xml" -name '*.xml' -print0 | xargs -0 cat >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== loader: tabulon-cli load --airplane"
loader_s=""
loader_mb=""
cli=$build/bin/tabulon-cli
if ((cli_built == 0)) || [ ! -x "$cli" ]; then
    echo "tabulon-cli was not built: the loader is not timed."
else
    # A fresh program folder per run, so settings or results of an earlier run
    # cannot change this one; the cache folder is the generated one.
    home=$work/home
    mkdir -p "$home"
    ln -s "$data/xml" "$home/xml"
    cp "$data/gamelist.txt" "$home/gamelist.txt"
    t0=$(now)
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$cli" load --airplane --home "$home" \
        </dev/null >"$work/loader.out" 2>"$work/loader.err"
    rc=$?
    set -e
    t1=$(now)
    if ((rc == 0)); then
        loader_s=$(seconds "$t0" "$t1")
        kb=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/time.txt")
        loader_mb=$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')
        lines=""
        [ -f "$home/result.txt" ] && lines=$(($(wc -l <"$home/result.txt") - 1))
        echo "$loader_s s${lines:+, $lines result lines}, peak memory $loader_mb MB"
    elif grep -qiE 'unknown (command|option)' "$work/loader.err"; then
        echo "tabulon-cli has no 'load --airplane --home' command yet: the loader is not timed."
    else
        echo "the loader failed (exit code $rc); last lines of its error output:"
        tail -n 5 "$work/loader.err"
    fi
fi

echo "== pugixml: bench_pugiparse"
t0=$(now)
"$build/bin/bench_pugiparse" "$data/xml" || echo "bench_pugiparse reported failures" >&2
t1=$(now)
pugi_s=$(seconds "$t0" "$t1")

echo "== xmllint --noout, 1000 files per process"
t0=$(now)
if ! find "$data/xml" -name '*.xml' -print0 | sort -z | xargs -0 -n 1000 xmllint --noout; then
    echo "xmllint reported errors" >&2
fi
t1=$(now)
xmllint_s=$(seconds "$t0" "$t1")

echo
echo "== summary: $count documents ($megabytes MB), build type ${build_type:-unknown}"
printf '%-9s %10s %12s\n' "" "seconds" "games/s"
if [ -n "$loader_s" ]; then
    printf '%-9s %10s %12s   peak memory %s MB\n' loader "$loader_s" "$(rate "$count" "$loader_s")" "$loader_mb"
else
    printf '%-9s %10s %12s\n' loader "-" "-"
fi
printf '%-9s %10s %12s\n' pugixml "$pugi_s" "$(rate "$count" "$pugi_s")"
printf '%-9s %10s %12s\n' xmllint "$xmllint_s" "$(rate "$count" "$xmllint_s")"
if [ -n "$loader_s" ]; then
    echo "loader/pugixml: $(ratio "$loader_s" "$pugi_s") times the time"
    echo "loader/xmllint: $(ratio "$loader_s" "$xmllint_s") times the time"
fi
