#!/usr/bin/env bash
# Times the game loader on generated game documents, in one run on the same
# files: the command line loader with one thread and with all of them, the
# window's load under Xvfb, and three programs that only read and parse the
# files: our floor (bench_floorparse: one reused buffer, parse, nothing else),
# bench_pugiparse and xmllint. Every figure is the median of RUNS runs, as
# wall time and as CPU time (user + system); then the ratios and limits the
# loader is held to, each marked OK or MISSED.
#
#   bash bench/run_loader_bench.sh [N]        N documents, default 10000
#
# Environment:
#   RUNS       runs per leg, default 5
#   LEGS       the legs to run, default "cli floor pugi xmllint window"
#              (e.g. LEGS=cli for the loader's memory on a large set)
#   BUILD_DIR  default build
#   WINDOW_THREADS  the window's load_threads setting, default 0 (its default)
#   SEED       default 1
#   BENCH_DIR  where generated sets are kept, default ${TMPDIR:-/tmp}/tabulon-bench;
#              a set is reused when it was generated completely for the same
#              N, seed and generator version
# Needs the Debian packages time (/usr/bin/time), libxml2-utils (xmllint),
# and for the window xvfb, xauth and openbox (scripts/install-deps.sh).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-10000}
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bash bench/run_loader_bench.sh [N]" >&2
    exit 2
fi
runs=${RUNS:-5}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "RUNS must be a whole number of at least 1, not \"$runs\"" >&2
    exit 2
fi
legs=" ${LEGS:-cli floor pugi xmllint window} "
for leg in $legs; do
    case $leg in
    cli | floor | pugi | xmllint | window) ;;
    *)
        echo "unknown leg \"$leg\" in LEGS (cli floor pugi xmllint window)" >&2
        exit 2
        ;;
    esac
done
want() { [[ $legs == *" $1 "* ]]; }
seed=${SEED:-1}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
# The suffix names the generator's version: sets of an older generator (with
# descriptions ten times the real size) are never taken for current ones.
data=${BENCH_DIR:-${TMPDIR:-/tmp}/tabulon-bench}/n$n-seed$seed-v2
cores=$(nproc)

missing=0
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; missing=1; }
if want xmllint && ! command -v xmllint >/dev/null; then
    echo "missing xmllint (Debian package libxml2-utils)" >&2
    missing=1
fi
command -v python3 >/dev/null || { echo "missing python3" >&2; missing=1; }
((missing == 0)) || exit 1
window_tools=1
for tool in xvfb-run openbox; do
    if want window && ! command -v "$tool" >/dev/null; then
        echo "missing $tool (bash scripts/install-deps.sh): the window is not timed" >&2
        window_tools=0
    fi
done

# median VALUE...: the middle value, or the mean of the two middle ones.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) print "-"; else if (NR % 2) printf "%.3f", v[(NR + 1) / 2];
        else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
maximum() { printf '%s\n' "$@" | sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "-" && b != "-" && b > 0) printf "%.2f", a / b; else print "-" }'; }
load_average() { cut -d ' ' -f 1-3 /proc/loadavg; }

echo "== build ($build)"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Only what the benchmark runs; the tests are not needed here. A target that
# does not build drops its leg, not the others.
built() { cmake --build "$build" --target "$1" >/dev/null 2>"$build/bench-$1.log" ||
    { echo "$1 does not build (see $build/bench-$1.log): its leg is dropped." >&2; return 1; }; }
if want cli && ! built tabulon-cli; then legs=${legs/ cli / }; fi
if want floor && ! built bench_floorparse; then legs=${legs/ floor / }; fi
if want pugi && ! built bench_pugiparse; then legs=${legs/ pugi / }; fi
if want window && { ((window_tools == 0)) || ! built bench_windowload; }; then
    legs=${legs/ window / }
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
load_before=$(load_average)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh program folder per run, so settings or results of an earlier run
# cannot change this one; the cache folder is the generated one.
fresh_home() {
    rm -rf "${work:?}/home"
    mkdir -p "$work/home"
    ln -s "$data/xml" "$work/home/xml"
    cp "$data/gamelist.txt" "$work/home/gamelist.txt"
}

# timed NAME COMMAND...: runs the command RUNS times under /usr/bin/time and
# sets NAME_wall, NAME_cpu (medians, seconds) and NAME_mb (the largest peak
# resident memory). Returns 1, with the command's last error lines, when a
# run fails. A command that needs a fresh program folder gets one per run.
timed() {
    local name=$1
    shift
    local walls=() cpus=() mbs=() i rc wall user sys kb
    for ((i = 1; i <= runs; i++)); do
        [ "${needs_home:-0}" = 1 ] && fresh_home
        set +e
        /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" </dev/null \
            >"$work/out.txt" 2>"$work/err.txt"
        rc=$?
        set -e
        if ((rc != 0)); then
            echo "$name failed (exit code $rc); last lines of its output:" >&2
            tail -n 5 "$work/out.txt" "$work/err.txt" >&2
            return 1
        fi
        if [ -n "${check:-}" ] && ! $check; then
            return 1
        fi
        read -r wall user sys kb < <(tail -n 1 "$work/time.txt")
        walls+=("$wall")
        cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')")
        mbs+=("$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')")
    done
    printf -v "${name}_wall" '%s' "$(median "${walls[@]}")"
    printf -v "${name}_cpu" '%s' "$(median "${cpus[@]}")"
    printf -v "${name}_mb" '%s' "$(maximum "${mbs[@]}")"
    local w=${name}_wall c=${name}_cpu m=${name}_mb
    echo "  wall ${walls[*]} s; CPU ${cpus[*]} s; median ${!w} s wall, ${!c} s CPU; peak ${!m} MB"
}

# A loader run counts only when it loaded every document.
check_loader() {
    local wrote
    wrote=$(sed -n 's/^Wrote \([0-9]*\) games.*/\1/p' "$work/out.txt")
    if [ "$wrote" != "$count" ]; then
        echo "the loader wrote ${wrote:-no} games for $count documents:" >&2
        tail -n 5 "$work/out.txt" "$work/err.txt" >&2
        return 1
    fi
}

cli=$build/bin/tabulon-cli
cli1_wall=- cli1_cpu=- cli1_mb=- cliN_wall=- cliN_cpu=- cliN_mb=- cli_threads_note=""
cliN_label="loader, all threads ($cores readers)"
if want cli; then
    if "$cli" load --help 2>/dev/null | grep -q -- --threads; then
        echo "== loader: tabulon-cli load --airplane --threads 1"
        needs_home=1 check=check_loader timed cli1 "$cli" load --airplane --home "$work/home" \
            --threads 1 || true
        echo "== loader: tabulon-cli load --airplane --threads 0 (a reader per core: $cores)"
        needs_home=1 check=check_loader timed cliN "$cli" load --airplane --home "$work/home" \
            --threads 0 || true
    else
        cli_threads_note="tabulon-cli load has no --threads option yet: only its default run is timed"
        cliN_label="loader, its default"
        echo "== loader: tabulon-cli load --airplane ($cli_threads_note)"
        needs_home=1 check=check_loader timed cliN "$cli" load --airplane --home "$work/home" || true
    fi
fi

floor1_wall=- floor1_cpu=- floor1_mb=- floorN_wall=- floorN_cpu=- floorN_mb=-
if want floor; then
    echo "== floor: bench_floorparse, 1 thread"
    timed floor1 "$build/bin/bench_floorparse" "$data/xml" 1 || true
    echo "== floor: bench_floorparse, $cores threads"
    timed floorN "$build/bin/bench_floorparse" "$data/xml" "$cores" || true
fi

pugi_wall=- pugi_cpu=- pugi_mb=-
if want pugi; then
    echo "== pugixml: bench_pugiparse"
    timed pugi "$build/bin/bench_pugiparse" "$data/xml" || true
fi

xmllint_wall=- xmllint_cpu=- xmllint_mb=-
if want xmllint; then
    echo "== xmllint --noout, 1000 files per process"
    # /usr/bin/time counts the CPU time of every xmllint the shell waited for.
    # shellcheck disable=SC2016 # expanded by the inner shell
    timed xmllint bash -c 'find "$1" -name "*.xml" -print0 | sort -z | xargs -0 -n 1000 xmllint --noout' \
        _ "$data/xml" || true
fi

win_wall=- win_cpu=- win_gap_during=- win_gap_end=- win_paint=- win_mb=- win_gap_max=-
if want window; then
    echo "== window: bench_windowload under Xvfb and openbox"
    # One X session for all runs; the window manager starts first, as on a
    # desktop. Each run gets a fresh program folder in airplane mode.
    cat >"$work/window-runs.sh" <<'EOF'
#!/usr/bin/env bash
set -u
bench=$1 work=$2 data=$3 runs=$4 threads=$5
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
status=0
for ((i = 1; i <= runs; i++)); do
    rm -rf "${work:?}/home"
    mkdir -p "$work/home"
    ln -s "$data/xml" "$work/home/xml"
    cp "$data/gamelist.txt" "$work/home/gamelist.txt"
    printf '[main]\r\nairplane_mode=1\r\nload_threads=%s\r\n' "$threads" >"$work/home/tabulon.ini"
    if ! "$bench" "$work/home" >"$work/window-$i.txt" 2>"$work/window-$i.err"; then
        status=1
        break
    fi
done
kill "$wm" 2>/dev/null
exit $status
EOF
    if ! LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
        bash "$work/window-runs.sh" "$build/bin/bench_windowload" "$work" "$data" "$runs" \
            "${WINDOW_THREADS:-0}"; then
        echo "bench_windowload failed; last lines of its output:" >&2
        tail -n 5 "$work"/window-*.txt "$work"/window-*.err >&2 || true
    else
        walls=() cpus=() during=() ends=() paints=() mbs=() where=() long=() rows_ok=1
        for ((i = 1; i <= runs; i++)); do
            f=$work/window-$i.txt
            walls+=("$(sed -n 's/^window load: \([0-9.]*\) s wall.*/\1/p' "$f")")
            cpus+=("$(sed -n 's/^window load: .* \([0-9.]*\) s CPU.*/\1/p' "$f")")
            during+=("$(sed -n 's/^longest gap between events: \([0-9]*\) ms during.*/\1/p' "$f")")
            ends+=("$(sed -n 's/^longest gap between events: .*, \([0-9]*\) ms at its end.*/\1/p' "$f")")
            paints+=("$(sed -n 's/^first paint of the game list on an existing result: \([0-9.]*\) s.*/\1/p' "$f")")
            mbs+=("$(sed -n 's/^peak memory: \([0-9.]*\) MB.*/\1/p' "$f")")
            where+=("$(sed -n 's/^the longest gap during the load began .* (\([0-9]*\) %).*/\1/p' "$f")")
            long+=("$(sed -n 's/^the longest gap during the load .* %); \([0-9]*\) gaps over 50 ms.*/\1/p' "$f")")
            sed -n "s/^the longest gap during the load .*; the status line said before it: \(.*\)/  run $i: the longest gap during the load came after \"\1\"/p" "$f"
            rows=$(sed -n 's/^window load: .* CPU, \([0-9-]*\) list rows.*/\1/p' "$f")
            # The list shows the result file: its header line and a line a game.
            if [ "$rows" != "$((count + 1))" ]; then
                echo "run $i: the game list shows ${rows:-no} lines for $count documents" >&2
                rows_ok=0
            fi
        done
        echo "  load wall ${walls[*]} s; CPU ${cpus[*]} s"
        echo "  longest event gap during the load ${during[*]} ms, at its end ${ends[*]} ms"
        echo "  the longest gap during the load began at ${where[*]} % of it; gaps over 50 ms: ${long[*]}"
        echo "  first paint on an existing result ${paints[*]} s; peak memory ${mbs[*]} MB"
        if ((rows_ok)); then
            win_wall=$(median "${walls[@]}")
            win_cpu=$(median "${cpus[@]}")
            win_gap_during=$(median "${during[@]}" | awk '{ printf "%.0f", $1 }')
            win_gap_end=$(median "${ends[@]}" | awk '{ printf "%.0f", $1 }')
            win_gap_max=$(maximum "${during[@]}" "${ends[@]}")
            win_paint=$(median "${paints[@]}")
            win_mb=$(maximum "${mbs[@]}")
        fi
    fi
fi
load_after=$(load_average)

echo
echo "== summary: $count documents ($megabytes MB), build type ${build_type:-unknown}, median of $runs runs"
echo "   $cores cores; load average $load_before before, $load_after after"
[ -z "$cli_threads_note" ] || echo "   $cli_threads_note"
row() { printf '%-36s %9s %9s %9s\n' "$@"; }
row "" "wall s" "CPU s" "peak MB"
row "loader, 1 thread" "$cli1_wall" "$cli1_cpu" "$cli1_mb"
row "$cliN_label" "$cliN_wall" "$cliN_cpu" "$cliN_mb"
row "window load" "$win_wall" "$win_cpu" "$win_mb"
row "floor (bench_floorparse), 1 thread" "$floor1_wall" "$floor1_cpu" "$floor1_mb"
row "floor, $cores threads" "$floorN_wall" "$floorN_cpu" "$floorN_mb"
row "bench_pugiparse" "$pugi_wall" "$pugi_cpu" "$pugi_mb"
row "xmllint --noout" "$xmllint_wall" "$xmllint_cpu" "$xmllint_mb"
echo "window: longest event gap $win_gap_during ms during the load, $win_gap_end ms at its end" \
    "(medians; $win_gap_max ms the longest of all runs); first paint on an existing result $win_paint s"

echo
echo "== goals (wall time unless said otherwise)"
# goal LABEL VALUE LIMIT [UNIT]: OK when VALUE < LIMIT; a miss says by how much.
goal() {
    local verdict
    verdict=$(awk -v v="$2" -v l="$3" 'BEGIN {
        if (v == "-" || v == "") print "not measured";
        else if (v + 0 < l + 0) print "OK";
        else printf "MISSED by %.0f %%", (v / l - 1) * 100 }')
    printf '%-48s %8s %-3s  goal < %s%s  %s\n' "$1" "$2" "${4:-}" "$3" "${4:+ $4}" "$verdict"
}
all="all threads"
[ -z "$cli_threads_note" ] || all="default"
goal "loader $all / bench_pugiparse" "$(ratio "$cliN_wall" "$pugi_wall")" 1.0
goal "loader $all / xmllint --noout" "$(ratio "$cliN_wall" "$xmllint_wall")" 0.7
goal "loader 1 thread / bench_pugiparse" "$(ratio "$cli1_wall" "$pugi_wall")" 1.3
goal "window load / loader $all" "$(ratio "$win_wall" "$cliN_wall")" 1.2
goal "longest event gap, end of the load included" "$win_gap_max" 50 ms
if ((count <= 10000)); then
    mem_goal=150
elif ((count <= 50000)); then
    mem_goal=400
else
    mem_goal=""
fi
if [ -n "$mem_goal" ]; then
    goal "peak memory, loader $all" "$cliN_mb" "$mem_goal" MB
    goal "peak memory, window" "$win_mb" "$mem_goal" MB
else
    echo "peak memory: no goal above 50,000 documents (loader $cliN_mb MB, window $win_mb MB)"
fi
goal "first paint on an existing result" "$win_paint" 0.4 s
echo "for comparison: loader 1 thread / floor $(ratio "$cli1_wall" "$floor1_wall")," \
    "$all / floor on $cores threads $(ratio "$cliN_wall" "$floorN_wall");" \
    "CPU: loader 1 thread / bench_pugiparse $(ratio "$cli1_cpu" "$pugi_cpu")," \
    "$all / xmllint $(ratio "$cliN_cpu" "$xmllint_cpu")"
