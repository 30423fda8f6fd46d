#!/usr/bin/env bash
# Regenerates pokemon.ini from a table of "value<TAB>name" rows (header line first), by default
# tools/species.tsv; paths are taken from the top of the repository.
# Line k names species value k for k <= 255 and value k + 1 above: value 256 has no list position.
# Windows line ends, none after the last name.
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-tools/species.tsv}
out=${2:-pokemon.ini}
awk -F'\t' 'NR > 1 && $1 != 256 { printf "%s%s", sep, $2; sep = "\r\n" }' "$src" > "$out"
