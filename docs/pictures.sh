#!/usr/bin/env bash
# Draws the README's pictures from the program's own plots: the TTT and CCT
# diagrams of a 0.4 C 2 Mn steel (grain size 50 um) as `ferrokin` writes them
# by default, of a 4340-type and of a plain 0.4 C steel, and two nodes of a quench of it followed by `ferrokin path`,
# turned into PNG by rsvg-convert (Debian package librsvg2-bin).
#
#   docs/pictures.sh [path of the ferrokin program, default build/src/ferrokin]
set -euo pipefail
cd "$(dirname "$0")/.."
ferrokin=${1:-build/src/ferrokin}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
steel=(--C 0.4 --Mn 2 --grain-size 50)
for diagram in ttt cct; do
  "$ferrokin" "$diagram" "${steel[@]}" --csv "$scratch/$diagram.csv" --svg "$scratch/$diagram.svg"
  rsvg-convert -o "docs/$diagram-0.4C-2Mn.png" "$scratch/$diagram.svg"
done

# Every product: a 4340-type steel (grain size 20 um, about ASTM 8) and a
# plain 0.4 C steel (30 um, about ASTM 7).
steel_4340=(--C 0.4 --Si 0.25 --Mn 0.7 --Ni 1.8 --Mo 0.25 --Cr 0.8 --grain-size 20)
steel_plain=(--C 0.4 --Mn 0.8 --grain-size 30)
for diagram in ttt cct; do
  "$ferrokin" "$diagram" "${steel_4340[@]}" --csv "$scratch/$diagram-4340.csv" \
    --svg "$scratch/$diagram-4340.svg" 2> /dev/null
  rsvg-convert -o "docs/$diagram-4340.png" "$scratch/$diagram-4340.svg"
  "$ferrokin" "$diagram" "${steel_plain[@]}" --csv "$scratch/$diagram-plain.csv" \
    --svg "$scratch/$diagram-plain.svg" 2> /dev/null
  rsvg-convert -o "docs/$diagram-0.4C-0.8Mn.png" "$scratch/$diagram-plain.svg"
done

# Two nodes of a quench, the surface cooling faster than the core (Newton's
# law of cooling to 20 C, time constants 25 s and 80 s), every 5 s for 400 s.
awk 'BEGIN { print "time_s,surface,core";
             for (t = 0; t <= 400; t += 5)
               printf "%d,%.2f,%.2f\n", t, 20 + 830 * exp(-t / 25), 20 + 830 * exp(-t / 80) }' \
  > "$scratch/quench.csv"
"$ferrokin" path "${steel[@]}" "$scratch/quench.csv" --csv "$scratch/quench-rows.csv" \
  --svg "$scratch/quench.svg" 2> /dev/null
rsvg-convert -o "docs/path-quench-0.4C-2Mn.png" "$scratch/quench.svg"

# The end-quench curve of 42CrMo4 and the band of its composition range
# (docs/hardenability.md).
jominy_steel=(--C 0.42 --Si 0.25 --Mn 0.75 --Cr 1.05 --Mo 0.22 --grain-size 28.3)
"$ferrokin" jominy "${jominy_steel[@]}" --csv "$scratch/jominy.csv" --svg "$scratch/jominy.svg" \
  2> /dev/null
rsvg-convert -o "docs/jominy-42CrMo4.png" "$scratch/jominy.svg"
"$ferrokin" jominy --range --C 0.38,0.45 --Si 0.1,0.4 --Mn 0.6,0.9 --Cr 0.9,1.2 --Mo 0.15,0.3 \
  --grain-size 28.3 --csv "$scratch/band.csv" --svg "$scratch/band.svg" 2> /dev/null
rsvg-convert -o "docs/jominy-band-42CrMo4.png" "$scratch/band.svg"
