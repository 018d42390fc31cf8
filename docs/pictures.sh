#!/usr/bin/env bash
# Draws the README's pictures from the program's own plots: the TTT and CCT
# diagrams of a 0.4 C 2 Mn steel (grain size 50 um) as `ferrokin` writes them
# by default, turned into PNG by rsvg-convert (Debian package librsvg2-bin).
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
