#!/usr/bin/env bash
# One handbook load and one plain parse of the same generated file, each in a
# process of its own, several times over: prints the medians and their ratio.
# Usage: scripts/handbook-fresh-load.sh [build dir with the benchmarks] [size in tenths] [runs]
set -euo pipefail
build=${1:-build-rel}
tenths=${2:-10}
runs=${3:-7}
bench="$build/bench/handbook_load_bench"
[ -x "$bench" ] || { echo "no $bench: configure a Release build with -DMERVANE_BENCH=ON" >&2; exit 1; }

once() {
    "$bench" --benchmark_filter="^$1/$tenths/" --benchmark_format=csv 2>/dev/null |
        awk -F, '/Once/ { print $3 }'  # real time, in ms
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

loads=() parses=()
for ((i = 0; i < runs; ++i)); do
    loads+=("$(once BM_LoadHandBookOnce)")
    parses+=("$(once BM_PlainParseOnce)")
done
load=$(printf '%s\n' "${loads[@]}" | median)
parse=$(printf '%s\n' "${parses[@]}" | median)
echo "load ms: ${loads[*]}"
echo "parse ms: ${parses[*]}"
awk -v l="$load" -v p="$parse" 'BEGIN { printf "median load %.2f ms, parse %.2f ms: %.2fx\n", l, p, l / p }'
