#!/bin/sh
# shows_rom.sh STATE PROGRAM PROBE WORK
# Starts the real kestrivo.exe (PROGRAM) on the Wine desktop of desktop.sh (STATE) with a synthetic
# English Ruby named on the command line, in a folder whose name holds letters outside ASCII and
# outside code page 1252, and checks from a picture of its window that it shows the ROM's title and
# language and its three starters. The picture is read with tesseract; it stays in WORK.
set -eu
state=$1
program=$2
probe=$3
work=$4
here=$(dirname "$0")
title="Kestrivo R/S - Varn Version"
run() { sh "$here/desktop.sh" run "$state" "$@"; }

rm -rf "$work"
folder="$work/Spielstände ルビー"
mkdir -p "$folder"
rom="$folder/rubin.gba"
# A sparse 16 MiB image: the header, and Pikachu (25), Mewtwo (150) and Mudkip (283) in the table
# of Ruby 1.0, each far down its list, and the word after the build's starter function that names
# that table.
truncate -s 16M "$rom"
printf 'POKEMON RUBYAXVE' | dd of="$rom" bs=1 seek=$((0xA0)) conv=notrunc status=none
printf '\226' | dd of="$rom" bs=1 seek=$((0xB2)) conv=notrunc status=none  # every header's 0x96
printf '\031\000\226\000\033\001' | dd of="$rom" bs=1 seek=$((0x3F76C4)) conv=notrunc status=none
printf '\304\166\077\010' | dd of="$rom" bs=1 seek=$((0x109E68)) conv=notrunc status=none

run "$program" "$rom" >"$work/program.log" 2>&1 &
program_job=$!
if ! run "$probe" wait "$title" 60; then
    kill "$program_job" 2>/dev/null || true
    cat "$work/program.log"
    exit 1
fi
# The logo turns every two seconds; the texts are drawn long before.
sleep 2
# Twice the size: tesseract reads the 11-pixel face best so; sparse text, in no order.
run "$probe" shot "$title" "$work/window.pgm" 2
run "$probe" close "$title" 30
wait "$program_job"
tesseract "$work/window.pgm" "$work/window" --psm 11 >/dev/null 2>&1

missing=""
for text in "POKEMON RUBY" Englisch Pikachu Mewtwo Mudkip; do
    grep -q "$text" "$work/window.txt" || missing="$missing \"$text\""
done
if [ -n "$missing" ]; then
    echo "shows_rom.sh: the window does not show$missing; tesseract read:"
    cat "$work/window.txt"
    exit 1
fi
echo "kestrivo.exe showed the title, the language and the starters of $rom"
