#!/usr/bin/env bash
# Feeds the species-file reader huge and hostile files, made here in a temporary folder and removed
# afterwards, and checks that its memory stays small whatever the file's size. Needs about 2 GiB
# of free disk space for a few seconds. Run after tools/test.sh has built build/.
set -euo pipefail
cd "$(dirname "$0")/.."
limit_kib=$((64 * 1024))
reader=build/bin/species_stress
[ -x "$reader" ] || { cmake -S . -B build > /dev/null && cmake --build build --target species_stress; }

work=$(mktemp -d /tmp/kestrivo-stress.XXXXXX)
trap 'rm -rf "$work"' EXIT

gib=$((1024 * 1024 * 1024))
letters() { head -c "$2" /dev/zero | tr '\0' "$1"; }

letters x "$gib" > "$work/one-line-of-1-GiB.ini"
{ printf '"'; letters y "$gib"; } > "$work/one-open-quote-of-1-GiB.ini"
truncate -s "$gib" "$work/1-GiB-of-zero-bytes.ini"
seq -f 'Species%g' 1 100000 > "$work/100000-lines.ini"
letters , $((10 * 1024 * 1024)) > "$work/only-commas.ini"
head -c $((10 * 1024 * 1024)) /dev/urandom > "$work/binary-junk.ini"

failed=0
for file in "$work"/*.ini; do
    started=$(date +%s%N)
    report=$("$reader" "$file")
    milliseconds=$((($(date +%s%N) - started) / 1000000))
    peak=${report##*peak_kib=}
    verdict=ok
    if [ "$peak" -gt "$limit_kib" ]; then verdict="TOO MUCH MEMORY"; failed=1; fi
    printf '%-28s %8s KiB peak  %6s ms  %s  %s\n' "$(basename "$file")" "$peak" "$milliseconds" \
        "$report" "$verdict"
done
exit "$failed"
