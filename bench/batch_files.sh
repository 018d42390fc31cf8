#!/usr/bin/env bash
# Time and peak memory of `ferrokin batch` on generated files of many rows: the
# batch is read, computed and written a chunk at a time, so the peak memory
# should stay flat as the rows grow.
#
#   bench/batch_files.sh [PROGRAM] [ROWS ...]
#
# PROGRAM defaults to build/src/ferrokin, ROWS to 100000 1000000. The steels
# are spread over the usual low-alloy ranges by a fixed sequence, with
# measured Ms and Bs on every row, so every run computes the same work.
# FERROKIN_BENCH_THREADS sets --threads (default 8).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/src/ferrokin}
shift || true
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(100000 1000000)
threads=${FERROKIN_BENCH_THREADS:-8}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%10s %12s %10s %12s %12s\n' rows file_MB seconds peak_MB peak/file
for n in "${rows[@]}"; do
  input="$scratch/steels-$n.csv"
  awk -v n="$n" 'BEGIN {
    print "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C,measured_Bs_C"
    x = 12345
    for (i = 0; i < n; i++) {
      x = (x * 1103515245 + 12345) % 2147483648; c = 0.05 + 0.95 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; si = 2.0 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; mn = 0.3 + 2.7 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; ni = 3.0 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; mo = 1.0 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; cr = 2.0 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; v = 0.3 * x / 2147483648
      x = (x * 1103515245 + 12345) % 2147483648; g = 10 + 90 * x / 2147483648
      printf "steel-%d,%.4f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.1f,%.1f,%.1f\n",
             i, c, si, mn, ni, mo, cr, v, g, 250 + 200 * c, 450 + 100 * c
    }
  }' >"$input"
  report="$scratch/time-$n"
  /usr/bin/time -v -o "$report" "$program" batch "$input" --csv "$scratch/out-$n.csv" \
    --threads "$threads" 2>/dev/null || { cat "$report" >&2; exit 1; }
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {
    k = split($2, p, ":"); s = 0; for (i = 1; i <= k; i++) s = s * 60 + p[i]; print s }' "$report")
  peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  file_bytes=$(stat -c %s "$input")
  awk -v n="$n" -v f="$file_bytes" -v s="$seconds" -v p="$peak_kb" 'BEGIN {
    printf "%10d %12.1f %10.2f %12.1f %12.2f\n", n, f / 1e6, s, p / 1024, p * 1024 / f }'
  rm -f "$input" "$scratch/out-$n.csv"
done
