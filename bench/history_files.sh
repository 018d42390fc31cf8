#!/usr/bin/env bash
# Time and peak memory of `ferrokin path` on generated history files:
#  - one history of 10^5 points (a slow cooling, a thermocouple log);
#  - a finite-element-like file of 1000 histories x 1000 points (the nodes of
#    a quenched bar, from the surface to the core) on one thread and on
#    FERROKIN_BENCH_THREADS threads (default 0: one per core);
#  - one history of 10^6 points, whose peak memory should be that of the
#    10^5 one: the rows are streamed from the input to the output.
#
#   bench/history_files.sh [PROGRAM]
#
# PROGRAM defaults to build/src/ferrokin. The steel is 0.4 C 2 Mn, grain size
# 50 um, with the default stepping (steps of at most 2 K, converged searches)
# and FERROKIN_BENCH_PHASES's products (default all; bainite: the bainite alone).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/src/ferrokin}
threads=${FERROKIN_BENCH_THREADS:-0}
phases=${FERROKIN_BENCH_PHASES:-all}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One history: 850 to 20 C, linear, over `n` rows and 10^4 s.
one_history() {
  awk -v n="$1" 'BEGIN {
    print "time_s,thermocouple"
    for (i = 0; i < n; i++) printf "%.9g,%.9g\n", 1e4 * i / (n - 1), 850 - 830 * i / (n - 1)
  }'
}

# Nodes of a bar quenched from 850 C into water at 20 C: the surface cools
# within seconds, the core over minutes; times crowd where the surface falls.
bar_nodes() {
  awk -v nodes="$1" -v rows="$2" 'BEGIN {
    printf "time_s"
    for (j = 0; j < nodes; j++) printf ",node_%d", j + 1
    printf "\n"
    for (i = 0; i < rows; i++) {
      t = 2000 * (i / (rows - 1)) ^ 2
      printf "%.9g", t
      for (j = 0; j < nodes; j++) {
        tau = 5 + 195 * j / (nodes - 1)
        printf ",%.9g", 20 + 830 * exp(-t / tau)
      }
      printf "\n"
    }
  }'
}

run() {  # label input threads
  local label=$1 input=$2 n=$3 report="$scratch/time"
  /usr/bin/time -v -o "$report" "$program" path --C 0.4 --Mn 2 --grain-size 50 "$input" \
    --threads "$n" --phases "$phases" --csv "$scratch/out.csv" --svg "$scratch/out.svg" \
    --summary "$scratch/summary.csv" 2>"$scratch/err" || { cat "$scratch/err" "$report" >&2; exit 1; }
  local seconds peak_kb
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {
    k = split($2, p, ":"); s = 0; for (i = 1; i <= k; i++) s = s * 60 + p[i]; print s }' "$report")
  peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  awk -v l="$label" -v t="$n" -v f="$(stat -c %s "$input")" -v o="$(stat -c %s "$scratch/out.csv")" \
    -v s="$seconds" -v p="$peak_kb" 'BEGIN {
    printf "%-28s %8s %10.1f %10.1f %9.2f %9.1f\n", l, t, f / 1e6, o / 1e6, s, p / 1024 }'
}

printf '%-28s %8s %10s %10s %9s %9s\n' input threads input_MB csv_MB seconds peak_MB
one_history 100000 >"$scratch/h1e5.csv"
run "1 history x 10^5 rows" "$scratch/h1e5.csv" 1
rm -f "$scratch/h1e5.csv"
bar_nodes 1000 1000 >"$scratch/bar.csv"
run "1000 histories x 1000 rows" "$scratch/bar.csv" 1
run "1000 histories x 1000 rows" "$scratch/bar.csv" "$threads"
rm -f "$scratch/bar.csv"
one_history 1000000 >"$scratch/h1e6.csv"
run "1 history x 10^6 rows" "$scratch/h1e6.csv" 1
