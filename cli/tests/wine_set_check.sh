#!/bin/sh
# wine_set_check.sh EMULATOR... -- PROGRAM WORK_DIR
# Runs the Windows kestrivo-cli.exe under Wine on a synthetic English Ruby in a folder whose name
# holds letters outside code page 1252, as a user's path may, and checks from this side that
# only bytes of the table changed.
set -eu
emulator=""
while [ "$1" != -- ]; do emulator="$emulator $1"; shift; done
shift
program=$1
work=$2/wine-set-check
rm -rf "$work"
mkdir -p "$work/Pokémon ポケモン"
rom="$work/Pokémon ポケモン/rubin.gba"

# A sparse 16 MiB image: the header, the retail starters at the table of Ruby 1.0, and the word
# after the build's starter function that names that table.
truncate -s 16M "$rom"
printf 'POKEMON RUBYAXVE' | dd of="$rom" bs=1 seek=$((0xA0)) conv=notrunc status=none
printf '\226' | dd of="$rom" bs=1 seek=$((0xB2)) conv=notrunc status=none  # every header's 0x96
printf '\025\001\030\001\033\001' | dd of="$rom" bs=1 seek=$((0x3F76C4)) conv=notrunc status=none
printf '\304\166\077\010' | dd of="$rom" bs=1 seek=$((0x109E68)) conv=notrunc status=none
cp "$rom" "$work/before.gba"

# Names, in any case, from the pokemon.ini beside the program; and a value as a number.
$emulator "$program" set "$rom" mudkip TORCHIC 4
table=$(od -An -tx1 -j $((0x3F76C4)) -N 6 "$rom" | tr -d ' \n')
[ "$table" = 1b0118010400 ] || { echo "table holds $table"; exit 1; }
changed=$(cmp -l "$work/before.gba" "$rom" | wc -l)
[ "$changed" -eq 3 ] || { echo "$changed bytes changed, not 3"; exit 1; }  # Torchic stays
[ "$(stat -c %s "$rom")" -eq 16777216 ] || { echo "the size changed"; exit 1; }

# A ROM that does not exist is not created, and the status says it could not be read.
status=0
$emulator "$program" set "$work/fehlt.gba" 1 2 3 || status=$?
[ "$status" -eq 2 ] || { echo "a missing ROM gave status $status"; exit 1; }
[ ! -e "$work/fehlt.gba" ] || { echo "a missing ROM was created"; exit 1; }
echo "kestrivo-cli.exe set wrote the table and nothing else"
